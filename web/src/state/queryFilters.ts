import { QUERY_FIELDS, type QueryField } from "@core/contract";
import type { SecurityEvent } from "../api/types";

// Reading and writing queries of the log language on the page, for the tools
// that build queries by clicking and suggest corrections. The core stays the
// only judge of a query: these functions read a query the way its parser
// does (split at " AND ", one "=" per part, optional quotes round a value)
// and write only queries it accepts. Nothing here decides what matches.

/** A field of the core's query language. */
export type SearchField = QueryField;

// Where each field stands as the page lists them (statistics, completions):
// the event table's order, then the user its message line names.
const LISTED_AT: Record<SearchField, number> = { event: 0, host: 1, source_ip: 2, user: 3 };

export const SEARCH_FIELDS: readonly SearchField[] = [...QUERY_FIELDS].sort((a, b) => LISTED_AT[a] - LISTED_AT[b]);

/** One `field = value` part as written, with the value as the language reads it. */
export interface QueryFilter {
  field: SearchField;
  /** Without surrounding space and quotes; case as written. */
  value: string;
  /** The part's own text, trimmed, so a rewritten query keeps how the player wrote it. */
  text: string;
}

const JOINER = " AND ";

/** The event's text for a searchable field. */
export function fieldText(event: SecurityEvent, field: SearchField): string {
  return event[field];
}

export function isSearchField(name: string): name is SearchField {
  return (SEARCH_FIELDS as readonly string[]).includes(name);
}

/** The query's parts as the language splits them: at every " AND ", empty parts kept. */
export function splitQuery(query: string): string[] {
  return query.split(JOINER);
}

export function joinQuery(parts: readonly string[]): string {
  return parts.join(JOINER);
}

/**
 * The filters of `query`, or null when the core would refuse it. A blank
 * query has no filters.
 */
export function parseFilters(query: string): QueryFilter[] | null {
  if (query.trim() === "") return [];
  const filters: QueryFilter[] = [];
  for (const part of splitQuery(query)) {
    const equals = part.indexOf("=");
    if (equals < 0) return null;
    const field = part.slice(0, equals).trim().toLowerCase();
    let value = part.slice(equals + 1).trim();
    if (!isSearchField(field) || value === "" || value.includes("=")) return null;
    if (value.length >= 3 && value.startsWith('"') && value.endsWith('"')) value = value.slice(1, -1);
    if (/[" ]/.test(value)) return null;
    filters.push({ field, value, text: part.trim() });
  }
  return filters;
}

/**
 * Whether a filter can match `value` at all. The language trims the value,
 * splits the query at " AND " and refuses a value holding "=", a double
 * quote or a space, quoted or not; so quotes never make a value writable
 * that is not writable bare, and every writable value is written bare.
 */
export function isWritableValue(value: string): boolean {
  return value !== "" && !/[=" ]/.test(value) && value.trim() === value;
}

/** `field = value`, or null for a value no filter can match. */
export function filterText(field: SearchField, value: string): string | null {
  return isWritableValue(value) ? `${field} = ${value}` : null;
}

/**
 * `query` narrowed by `field = value`: added with " AND ", or in place of
 * the query's filter on the same field (a field can hold one value per
 * event, so two filters on it could only match nothing). A query the core
 * would refuse is replaced by the new filter alone. Null when the value
 * cannot be written.
 */
export function withFilter(query: string, field: SearchField, value: string): string | null {
  const added = filterText(field, value);
  if (added === null) return null;
  const filters = parseFilters(query) ?? [];
  const parts: string[] = [];
  let placed = false;
  for (const filter of filters) {
    if (filter.field !== field) {
      parts.push(filter.text);
    } else if (!placed) {
      parts.push(sameValue(filter.value, value) ? filter.text : added);
      placed = true;
    }
  }
  if (!placed) parts.push(added);
  return joinQuery(parts);
}

/** The language compares values ignoring letter case. */
export function sameValue(a: string, b: string): boolean {
  return a.toLowerCase() === b.toLowerCase();
}
