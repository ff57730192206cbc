// The console has no routes of its own; what the operator looks at is the
// rack, or one tab of the open security console. Each becomes a path, so
// usage can be counted per view like pages of a site.
import type { ConsoleState } from "../state/consoleState";
import type { Store } from "../state/store";

export type ConsoleView = "rack" | "events" | "response" | "reports";

export const FIRST_VIEW_PATH = "/rack";

export function viewPathOf(view: ConsoleView): string {
  return `/${view}`;
}

export function consoleViewOf(state: Pick<ConsoleState, "consoleExpanded" | "consoleTab">): ConsoleView {
  return state.consoleExpanded ? state.consoleTab : "rack";
}

export interface ViewPathTracker {
  /** The path of the view shown now. */
  current(): string;
  stop(): void;
}

/**
 * Follows the console's view: whenever opening, closing or a tab change
 * gives a different path, the path moves on and `viewChanged` hears of it.
 */
export function trackConsoleViewPaths(
  store: Store<Pick<ConsoleState, "consoleExpanded" | "consoleTab">>,
  viewChanged: () => void,
): ViewPathTracker {
  let current = FIRST_VIEW_PATH;
  const unsubscribe = store.subscribe((next, previous) => {
    if (next.consoleExpanded === previous.consoleExpanded && next.consoleTab === previous.consoleTab) return;
    const path = viewPathOf(consoleViewOf(next));
    if (path === current) return;
    current = path;
    viewChanged();
  });
  return { current: () => current, stop: unsubscribe };
}
