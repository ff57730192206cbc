import type { SecurityEvent } from "../api/types";
import { knownValues } from "./fieldStatistics";
import {
  isSearchField,
  isWritableValue,
  joinQuery,
  parseFilters,
  type QueryFilter,
  SEARCH_FIELDS,
  sameValue,
  splitQuery,
} from "./queryFilters";

// The search box's help: what the player could type next, and a correction
// when a search found nothing because a value is slightly off or was refused
// for a misspelt field name. Values come from the ones the log holds and
// field names from the language's own list, so both teach the log's words.

export const COMPLETIONS_SHOWN = 8;

export interface Completion {
  kind: "field" | "value" | "recent";
  /** What the option shows. */
  label: string;
  /** The box's whole text once the option is accepted. */
  text: string;
}

/**
 * The options for the box holding `text` (the caret at its end): the recent
 * searches when it is empty, the field names while the last filter has no
 * "=", then the values of that field present in `events`.
 */
export function completionsFor(text: string, events: readonly SecurityEvent[], history: readonly string[]): Completion[] {
  if (text.trim() === "") return history.map((query) => ({ kind: "recent", label: query, text: query }));
  const joinerAt = text.lastIndexOf(" AND ");
  const before = joinerAt < 0 ? "" : text.slice(0, joinerAt + 5);
  const part = text.slice(before.length);
  const equals = part.indexOf("=");
  if (equals < 0) {
    const typed = part.trim().toLowerCase();
    return SEARCH_FIELDS.filter((field) => field.startsWith(typed)).map((field) => ({
      kind: "field",
      label: field,
      text: `${before}${field} = `,
    }));
  }
  const field = part.slice(0, equals).trim().toLowerCase();
  if (!isSearchField(field)) return [];
  const typed = part.slice(equals + 1).trimStart().replace(/^"/, "").toLowerCase();
  return knownValues(events, field)
    .filter((value) => isWritableValue(value) && value.toLowerCase().startsWith(typed))
    .slice(0, COMPLETIONS_SHOWN)
    .map((value) => ({ kind: "value", label: value, text: `${before}${field} = ${value}` }));
}

/**
 * The "Did you mean" of the active query, or null: for a query the core
 * refused, its unknown field names mended (suggestFieldCorrection); for one
 * that ran and found nothing, its values mended (suggestCorrection). A query
 * that found rows needs none.
 */
export function suggestionFor(
  query: string,
  refused: boolean,
  found: number,
  events: readonly SecurityEvent[],
): string | null {
  if (query === "") return null;
  if (refused) return suggestFieldCorrection(query, events);
  return found === 0 ? suggestCorrection(query, events) : null;
}

/**
 * For a query that found nothing: the same query with each value the log
 * does not hold replaced by the log's closest one, or null when some such
 * value has no close match (or every value is in the log, so the filters
 * only found nothing together).
 */
export function suggestCorrection(query: string, events: readonly SecurityEvent[]): string | null {
  const filters = parseFilters(query);
  if (filters === null) return null;
  const corrected = withKnownValues(filters, events);
  return corrected?.changed ? corrected.text : null;
}

/**
 * For a query refused for a field name: the same query with each unknown
 * field replaced by the nearest real one (and its values mended as for a
 * search that found nothing), or null when some unknown field is not near a
 * real one, the mended query would still be refused, or a value has no
 * close match in the log (so "port = 22" is not offered as "host = 22").
 * A field holding more than letters, digits, underscores and spaces is no
 * misspelling: "event != x" reads as field "event !", and offering
 * "event = x" would turn the player's question round.
 */
export function suggestFieldCorrection(query: string, events: readonly SecurityEvent[]): string | null {
  const mended = withKnownFields(query);
  if (mended === null) return null;
  const filters = parseFilters(mended);
  if (filters === null) return null;
  return withKnownValues(filters, events)?.text ?? null;
}

const FIELD_NAME_LIKE = /^[\p{L}\p{N}_ ]+$/u;

/** `query` with its unknown fields named right; null when none was unknown or one has no near name. */
function withKnownFields(query: string): string | null {
  let changed = false;
  const parts: string[] = [];
  for (const part of splitQuery(query)) {
    const equals = part.indexOf("=");
    const field = part.slice(0, Math.max(equals, 0)).trim().toLowerCase();
    if (equals < 0 || isSearchField(field)) {
      parts.push(part);
      continue;
    }
    const nearest = FIELD_NAME_LIKE.test(field) ? closestValue(field, SEARCH_FIELDS) : null;
    if (nearest === null) return null;
    parts.push(`${nearest} = ${part.slice(equals + 1).trim()}`);
    changed = true;
  }
  return changed ? joinQuery(parts) : null;
}

/** The filters written with the log's own values; null when a value has no close match. */
function withKnownValues(
  filters: readonly QueryFilter[],
  events: readonly SecurityEvent[],
): { text: string; changed: boolean } | null {
  let changed = false;
  const parts: string[] = [];
  for (const filter of filters) {
    const known = knownValues(events, filter.field);
    if (known.some((value) => sameValue(value, filter.value))) {
      parts.push(filter.text);
      continue;
    }
    const closest = closestValue(filter.value, known);
    if (closest === null) return null;
    parts.push(`${filter.field} = ${closest}`);
    changed = true;
  }
  return { text: joinQuery(parts), changed };
}

/**
 * The known value nearest to `typed`: the same letters ignoring case and
 * underscores first, then one that `typed` begins, then the smallest edit
 * distance within a short value's reach (1 for up to four characters, else 2),
 * and last one holding every typed word in some form of its own (a player
 * who remembers "auth failure" means AUTH_LOGIN_FAILED). Ties go to the more
 * frequent value (`known` is ordered that way).
 */
export function closestValue(typed: string, known: readonly string[]): string | null {
  const lowered = typed.toLowerCase();
  const letters = lowered.replaceAll("_", "");
  const reach = lowered.length <= 4 ? 1 : 2;
  let best: string | null = null;
  let bestScore = Number.POSITIVE_INFINITY;
  for (const value of known) {
    if (!isWritableValue(value)) continue;
    const candidate = value.toLowerCase();
    let score: number;
    if (candidate.replaceAll("_", "") === letters) score = 0;
    else if (candidate.startsWith(lowered)) score = 1;
    else {
      const distance = editDistance(lowered, candidate, reach);
      if (distance <= reach) score = 1 + distance;
      else if (holdsEveryWord(candidate, lowered)) score = 2 + reach;
      else score = Number.POSITIVE_INFINITY;
    }
    if (score < bestScore) {
      best = value;
      bestScore = score;
    }
  }
  return best;
}

// Two words are one to a player when they share their first four letters
// ("fail", "failed", "failure"); a shorter word must be typed whole.
const STEM_LETTERS = 4;

function wordsOf(text: string): string[] {
  return text.split(/[_\-. ]+/).filter((word) => word.length > 0);
}

function beginAlike(typed: string, word: string): boolean {
  if (typed.length < STEM_LETTERS || word.length < STEM_LETTERS) return typed === word;
  return typed.slice(0, STEM_LETTERS) === word.slice(0, STEM_LETTERS);
}

/** Whether every word typed begins like one of the candidate's words. */
function holdsEveryWord(candidate: string, typed: string): boolean {
  const typedWords = wordsOf(typed);
  const candidateWords = wordsOf(candidate);
  return (
    typedWords.length > 0 &&
    typedWords.every((word) => candidateWords.some((own) => beginAlike(word, own)))
  );
}

/**
 * Edit distance counting a swap of two neighbouring letters as one edit
 * ("hots" for "host" is one slip of the fingers, not two), stopping early
 * (at limit + 1) once it cannot stay within `limit`.
 */
export function editDistance(a: string, b: string, limit: number): number {
  if (Math.abs(a.length - b.length) > limit) return limit + 1;
  let beforePrevious: number[] = [];
  let previous = Array.from({ length: b.length + 1 }, (_, index) => index);
  let previousMin = 0;
  for (let i = 1; i <= a.length; i += 1) {
    const current = [i];
    let rowMin = i;
    for (let j = 1; j <= b.length; j += 1) {
      const cost = a[i - 1] === b[j - 1] ? 0 : 1;
      let value = Math.min(previous[j]! + 1, current[j - 1]! + 1, previous[j - 1]! + cost);
      if (i > 1 && j > 1 && a[i - 1] === b[j - 2] && a[i - 2] === b[j - 1]) {
        value = Math.min(value, beforePrevious[j - 2]! + 1);
      }
      current.push(value);
      rowMin = Math.min(rowMin, value);
    }
    // A swap reaches back two rows, so every later row stays over the limit
    // only once this row and the one before it are both over.
    if (rowMin > limit && previousMin > limit) return limit + 1;
    beforePrevious = previous;
    previous = current;
    previousMin = rowMin;
  }
  return previous[b.length]!;
}
