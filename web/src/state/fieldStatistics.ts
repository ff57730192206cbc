import type { SecurityEvent } from "../api/types";
import { fieldText, SEARCH_FIELDS, type SearchField } from "./queryFilters";

// What the shown rows are made of: per searchable field, its most frequent
// values. A player who does not know the log's words finds them here.

export const VALUES_SHOWN = 5;

export interface ValueCount {
  value: string;
  count: number;
  /** count / the number of rows, 0 to 1. */
  share: number;
}

export interface FieldStatistics {
  field: SearchField;
  /** The most frequent values, most frequent first; at most VALUES_SHOWN. */
  top: ValueCount[];
  /** How many other distinct values the rows hold. */
  more: number;
}

/**
 * The statistics of `events`. Empty texts (an event with no user, say) are
 * not values a filter can name, so they are left out. Equal counts are
 * ordered by value so the list does not shuffle between refreshes.
 */
export function fieldStatistics(events: readonly SecurityEvent[]): FieldStatistics[] {
  return SEARCH_FIELDS.map((field) => {
    const sorted = valueCounts(events, field);
    const top = sorted
      .slice(0, VALUES_SHOWN)
      .map(([value, count]) => ({ value, count, share: count / events.length }));
    return { field, top, more: sorted.length - top.length };
  });
}

/** The distinct values of `field` in `events`, most frequent first (completion's order). */
export function knownValues(events: readonly SecurityEvent[], field: SearchField): string[] {
  return valueCounts(events, field).map(([value]) => value);
}

function valueCounts(events: readonly SecurityEvent[], field: SearchField): [string, number][] {
  const counts = new Map<string, number>();
  for (const event of events) {
    const value = fieldText(event, field);
    if (value !== "") counts.set(value, (counts.get(value) ?? 0) + 1);
  }
  return [...counts].sort(([a, countA], [b, countB]) => countB - countA || (a < b ? -1 : a > b ? 1 : 0));
}
