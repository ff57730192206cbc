import { Plus } from "lucide-preact";
import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { RACK_SLOTS } from "@core/contract";
import { RackItem } from "./RackItem";
import { rackTile, suspiciousHosts } from "./rackTile";

interface RackFloorProps {
  world: WorldView;
  selectedHost: string;
  commands: ConsoleCommands;
}

/** The zone label and slot count, the rack of servers with its empty slot, and the network bus. */
export function RackFloor({ world, selectedHost, commands }: RackFloorProps) {
  const suspicious = suspiciousHosts(world);
  return (
    <div class="rack-floor">
      <div class="rack-floor-label">
        <span>{world.network.segmented ? "DMZ / INTERNAL · ADMIN PATH DENIED" : "FLAT NETWORK"}</span>
        <span>
          {world.servers.length} / {RACK_SLOTS} slots
        </span>
      </div>
      <div class="rack-row">
        {world.servers.map((server) => (
          <RackItem key={server.id} {...rackTile(server, world, suspicious, selectedHost)} commands={commands} />
        ))}
        <button
          type="button"
          class="empty-rack"
          aria-label="Provision a new server"
          onClick={commands.openShop}
        >
          <Plus size={22} aria-hidden="true" />
          <span>ROOM TO GROW</span>
          <small>Provision a server</small>
        </button>
      </div>
      <div class="network-bus" aria-hidden="true">
        <span class="packet p1" />
        <span class="packet p2" />
        <span class="packet p3" />
      </div>
    </div>
  );
}
