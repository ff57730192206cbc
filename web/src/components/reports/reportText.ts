import { CONTAINED_OUTCOME } from "@core/contract";
import type { IncidentReport } from "../../api/types";
import { formatClock, formatIncidentNumber } from "../../format";

// The texts a report is shown with, as plain functions of the report.

/** Only a contained campaign reads as a success; every other outcome is shown alike. */
export function isContained(report: IncidentReport): boolean {
  return report.outcome === CONTAINED_OUTCOME;
}

/** The picker's option: the id unpadded, "Incident 7 · Contained · 00:12:41". */
export function reportOptionText(report: IncidentReport): string {
  return `Incident ${report.id} · ${report.outcome} · ${formatClock(report.closed_tick)}`;
}

/** The heading's eyebrow: the id padded, "INCIDENT 007 · 00:12:41". */
export function reportEyebrow(report: IncidentReport): string {
  return `INCIDENT ${formatIncidentNumber(report.id)} · ${formatClock(report.closed_tick)}`;
}

export function reportHeadline(report: IncidentReport): string {
  return isContained(report) ? "A quieter network. A clearer picture." : "The evidence tells a story.";
}

/** A measured time in seconds, or what its absence means. */
export function secondsOr(seconds: number | null, absent: string): string {
  return seconds === null ? absent : `${seconds}s`;
}

/** Who attacked and where: "Packet Rat · WEB-01, DB-01". */
export function attackerLine(report: IncidentReport): string {
  const hosts = report.affected_hosts.length === 0 ? "No hosts compromised" : report.affected_hosts.join(", ");
  return `${report.attacker} · ${hosts}`;
}
