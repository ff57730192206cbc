import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";

export interface CompactStripProps {
  world: WorldView;
  commands: ConsoleCommands;
}

/** The collapsed window's one line: the most urgent thing and a way back. */
export function CompactStrip(_props: CompactStripProps) {
  return <section class="compact-strip" />;
}
