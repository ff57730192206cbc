import { RotateCcw } from "lucide-preact";
import type { ShownReport } from "../../api/types";
import { formatMoney } from "../../format";
import { runningRecord } from "./runningRecord";
import { secondsOr } from "./reportText";

/** The player's record across incidents, above the report picker, with the way to start over. */
export function RunningRecordBar({ reports, onNewRun }: { reports: readonly ShownReport[]; onNewRun: () => void }) {
  const record = runningRecord(reports);
  return (
    <section class="running-record" aria-label="Your record">
      <div class="eyebrow">YOUR RECORD</div>
      <dl class="record-figures">
        <Figure label="Incidents">{record.held}</Figure>
        <Figure label="Contained">{record.contained}</Figure>
        <Figure label="Not contained">{record.notContained}</Figure>
        <Figure label="Median detect">{secondsOr(record.medianDetect, "—")}</Figure>
        <Figure label="Median contain">{secondsOr(record.medianContain, "—")}</Figure>
        <Figure label="Data lost">{record.dataLostMb} MB</Figure>
        <Figure label="Lost revenue">{formatMoney(record.lostRevenue)}</Figure>
        {record.breachCost !== null && <Figure label="Breach costs">{formatMoney(record.breachCost)}</Figure>}
      </dl>
      <ol class="record-grades" aria-label="Grades, oldest to newest">
        {record.grades.map(({ id, grade }) => (
          <li key={id} class={`grade-letter grade-${grade.toLowerCase()}`} title={`Incident ${id}: ${grade}`}>
            {grade}
          </li>
        ))}
      </ol>
      <div class="record-actions">
        <button type="button" class="button" onClick={onNewRun}>
          <RotateCcw size={13} aria-hidden="true" />
          New run
        </button>
      </div>
    </section>
  );
}

function Figure({ label, children }: { label: string; children: preact.ComponentChildren }) {
  return (
    <div>
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}
