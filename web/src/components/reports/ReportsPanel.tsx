import { ArrowRight, FileClock } from "lucide-preact";
import type { WorldView } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import type { ConsoleState } from "../../state/consoleState";
import { shownReport } from "../../state/derived";
import { ReportPicker } from "./ReportPicker";
import { ReportView } from "./ReportView";
import { RunningRecordBar } from "./RunningRecordBar";
import "./ReportsPanel.css";

/** The part of the page's state the Incident review tab reads. */
export type ReportsState = Pick<ConsoleState, "selectedReportId">;

export interface ReportsPanelProps {
  world: WorldView;
  state: ReportsState;
  commands: ConsoleCommands;
}

/** The Incident review tab: the report picker and the chosen report. */
export function ReportsPanel({ world, state, commands }: ReportsPanelProps) {
  const report = shownReport(world, state);
  return (
    <div class="reports-panel">
      {report ? (
        <>
          <RunningRecordBar reports={world.reports} onNewRun={commands.openNewRun} />
          <ReportPicker reports={world.reports} shownId={report.id} commands={commands} />
          <ReportView report={report} commands={commands} />
        </>
      ) : (
        <div class="empty">
          <FileClock size={28} aria-hidden="true" />
          <h3>Every incident leaves a story.</h3>
          <p>Contain an incident to reconstruct its timeline and learn what worked.</p>
          <button type="button" class="button" onClick={commands.openGuide}>
            Open field guide
            <ArrowRight size={13} aria-hidden="true" />
          </button>
        </div>
      )}
    </div>
  );
}
