import type { SecurityEvent, WorldView } from "../api/types";
import type { ConsoleState } from "./consoleState";
import { withRecentQuery, writeSearchHistory } from "./searchHistory";
import type { ConsoleSession } from "./session";

// The active log search. While a query is active the event table shows its
// results, and the search runs again whenever something could have changed
// them: a new query, a new tick, or a new event. The number of events is no
// use for the last one (once the log holds its 600 events the count stays put
// while events arrive), so the newest event's id is what is watched. Only the
// latest run's answer is applied; results stay on screen until the next
// answer replaces them. A refused query empties them: rows of an earlier
// query under the new one would pass for its answer.

/**
 * What a refused query leaves on show. One array for every refusal: a refused
 * query stands while the search re-runs each second, and a new empty array
 * each time would be a change the store tells the page about.
 */
const NO_RESULTS: SecurityEvent[] = [];

/** Runs the active query now; any older run's answer will be ignored. */
export async function runLogSearch(session: ConsoleSession): Promise<void> {
  session.searchRun += 1;
  const run = session.searchRun;
  const { activeQuery, world } = session.store.get();
  if (activeQuery === "" || world === null) return;
  const result = await session.transport.searchLogs(activeQuery);
  if (run !== session.searchRun) return;
  session.store.update(
    result.ok ? { searchResults: result.value, queryError: "" } : { searchResults: NO_RESULTS, queryError: result.error },
  );
  if (result.ok) rememberSearch(session, activeQuery);
}

/** Re-runs the search on the changes that can change its answer. Returns the stop function. */
export function startLogSearch(session: ConsoleSession): () => void {
  const unsubscribe = session.store.subscribe((next, previous) => {
    if (next.activeQuery !== previous.activeQuery || worldMoved(next.world, previous.world)) {
      void runLogSearch(session);
    }
  });
  // Taking the page down drops the answer of a search still in flight.
  return () => {
    unsubscribe();
    session.searchRun += 1;
  };
}

function worldMoved(next: WorldView | null, previous: WorldView | null): boolean {
  if (next === previous || next === null) return false;
  if (previous === null) return true;
  return next.tick !== previous.tick || newestEventId(next) !== newestEventId(previous);
}

function newestEventId(world: WorldView): number | null {
  return world.events.at(-1)?.id ?? null;
}

/**
 * Submitting the search box: the text without surrounding white space becomes
 * the active query. Every submit runs the search anew, also for the query
 * already active; a blank box returns the log to live mode.
 */
export function submitQuery(session: ConsoleSession): void {
  const { store } = session;
  const query = store.get().queryText.trim();
  const changed = query !== store.get().activeQuery;
  store.update({ activeQuery: query, queryError: "" });
  // A changed query starts its run through the subscription above.
  if (!changed) void runLogSearch(session);
}

/** The clear button: back to the live log; a search still in flight is ignored. */
export function clearQuery(session: ConsoleSession): void {
  session.searchRun += 1;
  session.store.update({ queryText: "", activeQuery: "", queryError: "" });
}

/** The query that filters the log to one host, as the alert pivots set it. */
export function hostQuery(host: string): Pick<ConsoleState, "queryText" | "activeQuery"> {
  const query = `host = ${host}`;
  return { queryText: query, activeQuery: query };
}

/**
 * Called for every answered search. The search re-runs each second while a
 * filter lasts, so an unchanged head of the list writes nothing.
 */
export function rememberSearch(session: ConsoleSession, query: string): void {
  const { searchHistory } = session.store.get();
  if (searchHistory[0] === query) return;
  const history = withRecentQuery(searchHistory, query);
  session.store.update({ searchHistory: history });
  writeSearchHistory(session.storage, history);
}
