import type { Server, WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { offeredActions, serviceOf } from "../../state/derived";
import { KindGlyph } from "../scene/KindGlyph";
import { kindGlyph } from "../scene/rackTile";
import { assetPill } from "./assetStatus";
import { HostActions } from "./HostActions";

interface AssetWorkbenchProps {
  world: WorldView;
  /** The shown server: the selected one, or the first when the selection names none. */
  server: Server;
  busy: boolean;
  commands: ConsoleCommands;
}

/** The left half of the Response tab: one server, what it is, and the four host actions. */
export function AssetWorkbench({ world, server, busy, commands }: AssetWorkbenchProps) {
  const service = serviceOf(world, server);
  const pill = assetPill(server, world.tick);
  return (
    <div class="response-host">
      <div class="panel-label">
        <span>ASSET WORKBENCH</span>
        <select
          aria-label="Selected asset"
          value={server.id}
          onChange={(event) => commands.selectHost(event.currentTarget.value)}
        >
          {world.servers.map((option) => (
            <option key={option.id} value={option.id}>
              {option.id}
            </option>
          ))}
        </select>
      </div>
      <div class="asset-title">
        <KindGlyph kind={kindGlyph(server.kind)} size={15} />
        <h3>{server.id}</h3>
        <span class={`pill ${pill.tone}`}>{pill.text}</span>
      </div>
      <p class="asset-service">
        {service ? `${service.name} · ${server.zone.toUpperCase()} · port ${service.port}` : `${server.kind} · ${server.zone.toUpperCase()}`}
      </p>
      <dl class="asset-facts">
        <dt>Service patch</dt>
        <dd>{server.patched ? "Current" : "Update available"}</dd>
        <dt>Recovery point</dt>
        <dd>Clean · immutable</dd>
        <dt>Cumulative downtime</dt>
        <dd>{server.downtime}s</dd>
      </dl>
      <HostActions server={server} offered={offeredActions(world, server.id)} busy={busy} commands={commands} />
      <p class="response-note">
        Isolate → rotate credentials → restore → resume.
        <br />
        Patching closes a weakness; it does not evict an attacker.
      </p>
    </div>
  );
}
