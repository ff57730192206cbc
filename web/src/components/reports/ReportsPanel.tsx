import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";

export interface ReportsPanelProps {
  world: WorldView;
  state: ConsoleState;
  commands: ConsoleCommands;
}

/** The Incident review tab: the report picker and the chosen report. */
export function ReportsPanel(_props: ReportsPanelProps) {
  return <div class="reports-panel" />;
}
