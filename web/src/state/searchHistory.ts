import { readStored, SEARCH_HISTORY_KEY, writeStored, type PageStorage } from "./pageStorage";

// The recent searches: the last distinct queries the core accepted, newest
// first, kept in the page's local storage so they outlast a reload.

export const HISTORY_LENGTH = 20;

/** The remembered searches; anything unreadable or malformed is no history. */
export function readSearchHistory(storage: PageStorage | null): string[] {
  const text = readStored(storage, SEARCH_HISTORY_KEY);
  if (text === null) return [];
  try {
    const value: unknown = JSON.parse(text);
    if (!Array.isArray(value)) return [];
    const queries = value.filter((entry): entry is string => typeof entry === "string" && entry.trim() !== "");
    return [...new Set(queries)].slice(0, HISTORY_LENGTH);
  } catch {
    return [];
  }
}

/** `history` with `query` on top, its older copy gone, and the oldest beyond the bound dropped. */
export function withRecentQuery(history: readonly string[], query: string): string[] {
  return [query, ...history.filter((entry) => entry !== query)].slice(0, HISTORY_LENGTH);
}

export function writeSearchHistory(storage: PageStorage | null, history: readonly string[]): void {
  writeStored(storage, SEARCH_HISTORY_KEY, JSON.stringify(history));
}
