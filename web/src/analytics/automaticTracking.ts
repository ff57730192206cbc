// What the client records without being asked: view changes through the
// history, web performance metrics, the page load time, uncaught errors and
// rejections, and the moments the page is hidden or unloaded.
import type { AnalyticsPage, WebMetric } from "./analyticsPage";

/** Metrics wait until the page has settled, so measuring never competes with the first renders. */
export const METRICS_DELAY_MS = 2_000;

export interface TrackingHandlers {
  pathMayHaveChanged(): void;
  metric(metric: WebMetric): void;
  pageLoad(milliseconds: number): void;
  error(error: Error): void;
  hidden(): void;
  unloading(): void;
}

/** Installs every hook; the function returned takes them all away again. */
export function startAutomaticTracking(page: AnalyticsPage, handlers: TrackingHandlers): () => void {
  let live = true;
  // A handler must never break the page's own navigation or error handling.
  const guarded =
    <A extends unknown[]>(handler: (...args: A) => void) =>
    (...args: A) => {
      if (!live) return;
      try {
        handler(...args);
      } catch {
        // absorbed: analytics never affects the console
      }
    };

  const undoHistory = hookHistory(page.history, guarded(handlers.pathMayHaveChanged));
  const listeners: [typeof page.window, string, EventListener][] = [
    [page.window, "popstate", guarded(handlers.pathMayHaveChanged)],
    [page.window, "hashchange", guarded(handlers.pathMayHaveChanged)],
    [page.window, "error", guarded((event: Event) => uncaughtError(event, handlers))],
    [page.window, "unhandledrejection", guarded((event: Event) => handlers.error(rejectionError(event)))],
    [page.window, "pagehide", guarded(handlers.unloading)],
    [
      page.document,
      "visibilitychange",
      guarded(() => {
        if (page.document.visibilityState === "hidden") handlers.hidden();
      }),
    ],
  ];
  for (const [target, type, listener] of listeners) target.addEventListener(type, listener);

  const metricsTimer = setTimeout(
    guarded(() => {
      // The metrics library cannot unregister; `live` silences it after stop.
      page.watchWebMetrics(guarded(handlers.metric));
      const loadEnd = page.loadEventEnd();
      if (loadEnd !== null) handlers.pageLoad(loadEnd);
    }),
    METRICS_DELAY_MS,
  );

  return () => {
    live = false;
    clearTimeout(metricsTimer);
    undoHistory();
    for (const [target, type, listener] of listeners) target.removeEventListener(type, listener);
  };
}

function hookHistory(history: AnalyticsPage["history"], changed: () => void): () => void {
  const originalPush = history.pushState;
  const originalReplace = history.replaceState;
  const push: History["pushState"] = (...args) => {
    originalPush.apply(history, args);
    changed();
  };
  const replace: History["replaceState"] = (...args) => {
    originalReplace.apply(history, args);
    changed();
  };
  history.pushState = push;
  history.replaceState = replace;
  return () => {
    // Someone else may have wrapped ours meanwhile; theirs stays.
    if (history.pushState === push) history.pushState = originalPush;
    if (history.replaceState === replace) history.replaceState = originalReplace;
  };
}

function uncaughtError(event: Event, handlers: TrackingHandlers): void {
  const error = (event as ErrorEvent).error;
  if (error instanceof Error) handlers.error(error);
}

function rejectionError(event: Event): Error {
  const reason = (event as PromiseRejectionEvent).reason;
  return reason instanceof Error ? reason : new Error("Unhandled promise rejection");
}
