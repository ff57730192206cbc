import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";

export interface ResponsePanelProps {
  world: WorldView;
  state: ConsoleState;
  commands: ConsoleCommands;
}

/** The Response tab: the asset workbench and the network and identity controls. */
export function ResponsePanel(_props: ResponsePanelProps) {
  return <div class="response-panel" />;
}
