import { Play, RotateCcw, Unplug, Wrench } from "lucide-preact";
import type { Action } from "../../api/action";
import type { Server } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";
import { deployedText } from "./assetStatus";
import { PATCH_SECONDS, RESTORE_FEE_DOLLARS } from "@core/contract";

/** The notice after a patch starts, wherever the patch was asked for. */
export const PATCHING_TEXT = `Patching service. ${PATCH_SECONDS} seconds of planned downtime.`;

interface HostActionsProps {
  server: Server;
  /** The host actions the core would start on this server now (the view's `host_actions`). */
  offered: readonly string[];
  busy: boolean;
  commands: ConsoleCommands;
}

/**
 * Deploy, isolate or resume, patch, restore. What is greyed out is what the
 * core says it would refuse now, so that its rules (cash, credit, isolation,
 * maintenance) live in one place; a refusal still reaches the notice.
 */
export function HostActions({ server, offered, busy, commands }: HostActionsProps) {
  const host = server.id;
  const refused = (type: Action["type"]) => !offered.includes(type);
  return (
    <div class="action-grid">
      {!server.deployed && (
        <ActionButton
          class="button primary"
          busy={busy}
          onClick={() => commands.act({ type: "deploy", host }, (after) => deployedText(host, after))}
        >
          <Play size={13} aria-hidden="true" />
          Deploy service
        </ActionButton>
      )}
      {server.isolated ? (
        <ActionButton
          class="button"
          busy={busy}
          disabled={refused("resume")}
          onClick={() => commands.act({ type: "resume", host }, "Host reconnected. Service resumed.")}
        >
          <Unplug size={13} aria-hidden="true" />
          Resume host
        </ActionButton>
      ) : (
        <ActionButton
          class="button"
          busy={busy}
          disabled={refused("isolate")}
          onClick={() =>
            commands.act({ type: "isolate", host }, "Host isolated. All traffic denied; service income paused.")
          }
        >
          <Unplug size={13} aria-hidden="true" />
          Isolate host
        </ActionButton>
      )}
      <ActionButton
        class="button"
        busy={busy}
        disabled={refused("patch")}
        onClick={() => commands.act({ type: "patch", host }, PATCHING_TEXT)}
      >
        <Wrench size={13} aria-hidden="true" />
        {server.patched ? "Patched" : `Patch · ${PATCH_SECONDS}s`}
      </ActionButton>
      <ActionButton
        class="button"
        title="Requires host isolation"
        busy={busy}
        disabled={refused("restore")}
        onClick={() =>
          commands.act(
            { type: "restore", host },
            "Restoring clean backup. Keep the host isolated until recovery completes.",
          )
        }
      >
        <RotateCcw size={13} aria-hidden="true" />
        {`Restore · $${RESTORE_FEE_DOLLARS}`}
      </ActionButton>
    </div>
  );
}
