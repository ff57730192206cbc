import { Check, ShieldAlert, ShieldCheck, X } from "lucide-preact";
import type { ShownReport } from "../../api/types";
import type { ConsoleCommands } from "../../state/consoleCommands";
import { ESCALATION_BREACH_DOLLARS_PER_MEGABYTE } from "@core/contract";
import { formatMoney } from "../../format";
import { EventTable } from "../events/EventTable";
import { AfterAction } from "./AfterAction";
import { attackerLine, isContained, reportEyebrow, reportHeadline, secondsOr } from "./reportText";

/** One post-incident report: outcome, the six measures, cause and lessons, and the campaign's timeline. */
export function ReportView({ report, commands }: { report: ShownReport; commands: ConsoleCommands }) {
  const contained = isContained(report);
  return (
    <article class="report-content">
      <header class="report-heading">
        <div>
          <div class="eyebrow">{reportEyebrow(report)}</div>
          <h3>{reportHeadline(report)}</h3>
        </div>
        <span class={contained ? "pill good" : "pill warn"}>
          {contained ? <ShieldCheck size={13} aria-hidden="true" /> : <ShieldAlert size={13} aria-hidden="true" />}{" "}
          {report.outcome}
        </span>
      </header>
      <dl class="report-metrics">
        <Metric label="TIME TO DETECT">{secondsOr(report.time_to_detect, "Undetected")}</Metric>
        <Metric label="TIME TO CONTAIN">{secondsOr(report.time_to_contain, "Not contained")}</Metric>
        <Metric label="AFFECTED HOSTS">{report.affected_hosts.length}</Metric>
        <Metric label="DATA LOST">
          {report.data_lost_mb} <small>MB</small>
        </Metric>
        <Metric label="DOWNTIME*">
          {report.downtime_seconds} <small>host-sec</small>
        </Metric>
        <Metric label="LOST REVENUE*">{formatMoney(report.lost_revenue)}</Metric>
      </dl>
      {report.breach_cost != null && (
        <p class="report-breach-cost">
          Breach cost: {formatMoney(report.breach_cost)} (escalation charges ${ESCALATION_BREACH_DOLLARS_PER_MEGABYTE}{" "}
          for every megabyte that left the network)
        </p>
      )}
      <AfterAction report={report} commands={commands} />
      <div class="report-analysis">
        <section>
          <div class="eyebrow">ROOT CAUSE</div>
          <p>{report.root_cause}</p>
          <small>{attackerLine(report)}</small>
        </section>
        <section>
          <div class="eyebrow">LESSONS LEARNED</div>
          <ul class="acted-on">
            {report.recommendations.map((recommendation, index) => {
              const done = report.review.acted_on[index] === true;
              return (
                <li key={index} class={done ? "done" : "not-done"}>
                  {done ? <Check size={12} aria-hidden="true" /> : <X size={12} aria-hidden="true" />}
                  <span class="visually-hidden">{done ? "Done: " : "Not done: "}</span>
                  {recommendation}
                </li>
              );
            })}
          </ul>
        </section>
      </div>
      <p class="footnote">
        * At campaign close. Recovery downtime continues in the asset record. Containment does not remove persistence.
      </p>
      <div class="report-timeline">
        <EventTable events={report.timeline} />
      </div>
    </article>
  );
}

function Metric({ label, children }: { label: string; children: preact.ComponentChildren }) {
  return (
    <div>
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}
