import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";

export interface DialogsProps {
  world: WorldView;
  state: ConsoleState;
  commands: ConsoleCommands;
}

/** The server shop and the field guide, while either is open. */
export function Dialogs(_props: DialogsProps) {
  return null;
}
