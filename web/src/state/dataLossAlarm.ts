import { CONTAINED_OUTCOME } from "@core/contract";
import type { IncidentReport, WorldView } from "../api/types";

// Data leaving the network must never pass quietly: a refresh or an action
// that brings a report with data transferred, or a report whose lost data
// grew, raises an alarm naming the hosts, the megabytes and the destination.

/** The alarm text for the change from `before` to `after`, or "" when nothing new left the network. */
export function dataLossAlarm(before: WorldView | null, after: WorldView): string {
  // The first world of a session brings old reports, already known.
  if (before === null) return "";
  const previous = new Map(before.reports.map((report) => [report.id, report]));
  const alarms: string[] = [];
  for (const report of after.reports) {
    const earlier = previous.get(report.id);
    const lostMore = report.data_lost_mb > (earlier?.data_lost_mb ?? 0);
    const newlyTransferred = earlier === undefined && report.outcome !== CONTAINED_OUTCOME;
    if (lostMore || newlyTransferred) alarms.push(alarmText(report, report.data_lost_mb - (earlier?.data_lost_mb ?? 0)));
  }
  return alarms.join(" ");
}

function alarmText(report: IncidentReport, megabytes: number): string {
  const transfers = report.timeline.filter((event) => event.event === "DATA_TRANSFER");
  const hosts = unique(transfers.map((event) => event.host));
  const destinations = unique(transfers.map((event) => event.destination).filter((text) => text !== ""));
  const from = hosts.length > 0 ? hosts.join(", ") : report.affected_hosts.join(", ") || "the network";
  const to = destinations.length > 0 ? destinations.join(", ") : "an unknown destination";
  return `Data left the network: ${megabytes} MB from ${from} to ${to} (incident ${report.id}).`;
}

function unique(items: string[]): string[] {
  return [...new Set(items)];
}
