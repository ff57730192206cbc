import type { ShownReport } from "../../api/types";
import { isContained } from "./reportText";

// The player's record across the incidents the world still holds (the core
// keeps the newest 20 reports).

export interface RunningRecord {
  held: number;
  contained: number;
  /** Reports whose campaign was still running at their close (their outcome "Data transferred"). */
  notContained: number;
  medianDetect: number | null;
  medianContain: number | null;
  dataLostMb: number;
  lostRevenue: number;
  /** Escalation's breach charges over the reports that carry one; null when none does (classic rules). */
  breachCost: number | null;
  /** Oldest to newest. */
  grades: { id: number; grade: string }[];
}

export function runningRecord(reports: readonly ShownReport[]): RunningRecord {
  const oldestFirst = [...reports].sort((a, b) => a.closed_tick - b.closed_tick || a.id - b.id);
  const contained = reports.filter(isContained).length;
  return {
    held: reports.length,
    contained,
    notContained: reports.length - contained,
    medianDetect: median(reports.map((report) => report.time_to_detect)),
    medianContain: median(reports.map((report) => report.time_to_contain)),
    dataLostMb: reports.reduce((sum, report) => sum + report.data_lost_mb, 0),
    lostRevenue: reports.reduce((sum, report) => sum + report.lost_revenue, 0),
    breachCost: reports.some((report) => report.breach_cost != null)
      ? reports.reduce((sum, report) => sum + (report.breach_cost ?? 0), 0)
      : null,
    grades: oldestFirst.map((report) => ({ id: report.id, grade: report.review.grade })),
  };
}

/** The median of the measured values; null when none was measured. */
export function median(values: readonly (number | null)[]): number | null {
  const measured = values.filter((value): value is number => value !== null).sort((a, b) => a - b);
  if (measured.length === 0) return null;
  const middle = Math.floor(measured.length / 2);
  return measured.length % 2 === 1 ? measured[middle] : Math.round((measured[middle - 1] + measured[middle]) / 2);
}
