import { Play, RotateCcw, Unplug, Wrench } from "lucide-preact";
import type { Server } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ActionButton } from "../ActionButton";
import { deployedText } from "./assetStatus";
import { inMaintenance } from "../../state/derived";
import { PATCH_SECONDS, RESTORE_FEE_DOLLARS } from "@core/contract";
import { RESTORE_PRICE } from "../../state/coreRules";

interface HostActionsProps {
  server: Server;
  cash: number;
  busy: boolean;
  commands: ConsoleCommands;
}

/**
 * Deploy, isolate or resume, patch, restore. The page only offers and greys
 * out; the core makes the real checks and its refusal reaches the notice.
 */
export function HostActions({ server, cash, busy, commands }: HostActionsProps) {
  const host = server.id;
  const maintaining = inMaintenance(server);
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
          disabled={maintaining}
          onClick={() => commands.act({ type: "resume", host }, "Host reconnected. Service resumed.")}
        >
          <Unplug size={13} aria-hidden="true" />
          Resume host
        </ActionButton>
      ) : (
        <ActionButton
          class="button"
          busy={busy}
          disabled={maintaining}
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
        disabled={maintaining || server.patched}
        onClick={() => commands.act({ type: "patch", host }, `Patching service. ${PATCH_SECONDS} seconds of planned downtime.`)}
      >
        <Wrench size={13} aria-hidden="true" />
        {server.patched ? "Patched" : `Patch · ${PATCH_SECONDS}s`}
      </ActionButton>
      <ActionButton
        class="button"
        title="Requires host isolation"
        busy={busy}
        disabled={maintaining || !server.isolated || cash < RESTORE_PRICE}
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
