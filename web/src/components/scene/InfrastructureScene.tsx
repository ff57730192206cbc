import { Plus } from "lucide-preact";
import type { Alert, NoticeAnswer, WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { latestOpenThreat } from "../../state/derived";
import { PATCHING_TEXT } from "../response/HostActions";
import { identityTexts } from "../response/IdentityControls";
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
  // The same notice as the Response tab's own button for the same action.
  const answeredText = (answer: NoticeAnswer) =>
    answer.action.type === "patch" ? PATCHING_TEXT : identityTexts(world.escalation, world.user).rotated;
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
          threat={latestOpenThreat(world)}
          answeredText={answeredText}
          hasReports={world.reports.length > 0}
          totalTraffic={totalTraffic}
          commands={commands}
        />
      </div>
    </section>
  );
}
