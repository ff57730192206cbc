import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";
import { selectedServer } from "../../state/derived";
import { AssetWorkbench } from "./AssetWorkbench";
import { FirewallControls } from "./FirewallControls";
import { IdentityControls } from "./IdentityControls";
import "./ResponsePanel.css";

/** The part of the page's state the Response tab reads. */
export type ResponseState = Pick<ConsoleState, "selectedHost" | "blockSourceText" | "busy">;

export interface ResponsePanelProps {
  world: WorldView;
  state: ResponseState;
  commands: ConsoleCommands;
}

/** The Response tab: the asset workbench and the network and identity controls. */
export function ResponsePanel({ world, state, commands }: ResponsePanelProps) {
  const server = selectedServer(world, state);
  const { busy } = state;
  return (
    <div class="response-panel">
      {server ? (
        <AssetWorkbench world={world} server={server} busy={busy} commands={commands} />
      ) : (
        // The rack is never emptied by the game; an empty one only leaves this half blank.
        <div class="response-host" />
      )}
      <div class="response-controls">
        <FirewallControls
          network={world.network}
          segmentOffered={world.rack_actions.segment}
          blockSourceText={state.blockSourceText}
          busy={busy}
          commands={commands}
        />
        <IdentityControls user={world.user} busy={busy} commands={commands} escalation={world.escalation} />
      </div>
    </div>
  );
}
