import { Plus } from "lucide-preact";
import type { Alert, WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { Perimeter } from "./Perimeter";
import { RackFloor } from "./RackFloor";
import { SceneNote } from "./SceneNote";
import "./scene.css";

interface InfrastructureSceneProps {
  world: WorldView;
  latestOpenAlert: Alert | null;
  selectedHost: string;
  commands: ConsoleCommands;
}

/** The main picture: the internet, the perimeter firewall, the rack and a status note. */
export function InfrastructureScene({ world, latestOpenAlert, selectedHost, commands }: InfrastructureSceneProps) {
  const totalTraffic = world.servers.reduce((sum, server) => sum + server.traffic, 0);
  return (
    <section class="infrastructure">
      <div class="scene-heading">
        <div>
          <div class="eyebrow">YOUR LITTLE CORNER OF THE INTERNET</div>
          <h2>Small rack. Big responsibility.</h2>
        </div>
        <button type="button" class="button primary" onClick={commands.openShop}>
          <Plus size={14} aria-hidden="true" />
          Add server
          <span class="key">+</span>
        </button>
      </div>
      <div class="network-scene">
        <Perimeter segmented={world.network.segmented} ruleCount={world.network.rules.length} commands={commands} />
        <RackFloor world={world} selectedHost={selectedHost} commands={commands} />
        <SceneNote
          alert={latestOpenAlert}
          hasReports={world.reports.length > 0}
          totalTraffic={totalTraffic}
          commands={commands}
        />
      </div>
    </section>
  );
}
