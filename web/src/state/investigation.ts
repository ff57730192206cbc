import { CONSOLE_FULL_HEIGHT_KEY, writeStored } from "./pageStorage";
import { submitQuery } from "./logSearch";
import { withFilter, type SearchField } from "./queryFilters";
import type { ConsoleSession } from "./session";

// The investigation tools' actions: queries built by clicking, the recent
// searches, and the console's full-height reading.

/** Puts `query` in the box and runs it, exactly as if it had been typed and submitted. */
export function runQuery(session: ConsoleSession, query: string): void {
  session.store.update({ queryText: query });
  submitQuery(session);
}

/**
 * A click on a value: the query whose rows the player is looking at (the
 * active one, not a half-typed box) narrowed by `field = value`. A value no
 * filter can name does nothing.
 */
export function filterOn(session: ConsoleSession, field: SearchField, value: string): void {
  const query = withFilter(session.store.get().activeQuery, field, value);
  if (query !== null) runQuery(session, query);
}

/** The console's full height and back; the window itself keeps its size. */
export function toggleFullHeight(session: ConsoleSession): void {
  const consoleFullHeight = !session.store.get().consoleFullHeight;
  session.store.update({ consoleFullHeight });
  writeStored(session.storage, CONSOLE_FULL_HEIGHT_KEY, String(consoleFullHeight));
}
