import type { IncidentReport } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { reportOptionText } from "./reportText";

interface ReportPickerProps {
  /** Oldest first, as the world lists them; offered newest first. */
  reports: IncidentReport[];
  shownId: number;
  commands: ConsoleCommands;
}

/** The drop-down of every kept report; choosing one keeps it shown until an action writes a newer one. */
export function ReportPicker({ reports, shownId, commands }: ReportPickerProps) {
  const newestFirst = [...reports].reverse();
  return (
    <div class="report-picker">
      <label for="report-select">POST-INCIDENT REVIEW</label>
      <select
        id="report-select"
        value={String(shownId)}
        onChange={(event) => commands.selectReport(Number(event.currentTarget.value))}
      >
        {newestFirst.map((report) => (
          <option key={report.id} value={String(report.id)}>
            {reportOptionText(report)}
          </option>
        ))}
      </select>
    </div>
  );
}
