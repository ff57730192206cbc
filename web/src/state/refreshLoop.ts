import type { ConsoleSession } from "./session";
import { showWorld, takeRequestNumber } from "./worldUpdates";

export const REFRESH_INTERVAL_MS = 1000;
/** How long a refresh may take before the page stops waiting for it. */
export const REFRESH_TIME_LIMIT_MS = 5000;

export const refreshTimedOutText = (limitMs: number) =>
  `The simulation did not answer within ${limitMs / 1000} seconds`;

/**
 * Asks the core for the world at once and then every second, while the page
 * is shown. One refresh at a time: when the core stalls, a due refresh is
 * skipped instead of piling up behind the last one, and a refresh that takes
 * longer than the time limit is given up and cancelled (so a hung server
 * does not gather one open request per time limit; an answer that still
 * comes is ignored) and the next one can go. A refresh neither starts nor applies its answer while an
 * action is in flight, and never shows a world older than the one on screen.
 * Returns the stop function.
 */
export function startRefreshLoop(
  session: ConsoleSession,
  intervalMs = REFRESH_INTERVAL_MS,
  timeLimitMs = REFRESH_TIME_LIMIT_MS,
): () => void {
  // The refresh in flight; taking the page down empties it, so a late
  // answer finds itself given up.
  let pending: { number: number; timer: ReturnType<typeof setTimeout>; cancel: AbortController } | null = null;

  const refresh = async () => {
    if (pending !== null || session.actionInFlight) return;
    const number = takeRequestNumber(session);
    const cancel = new AbortController();
    const timer = setTimeout(() => {
      if (pending?.number !== number) return;
      pending = null;
      cancel.abort();
      session.store.update({ connectionError: refreshTimedOutText(timeLimitMs) });
    }, timeLimitMs);
    pending = { number, timer, cancel };

    const result = await session.transport.fetchWorld(cancel.signal);
    if (pending?.number !== number) return; // given up, or the page was taken down
    clearTimeout(timer);
    pending = null;
    if (!result.ok) {
      session.store.update({ connectionError: result.error });
    } else if (!session.actionInFlight) {
      showWorld(session, number, result.value, { connectionError: "" });
    }
  };

  void refresh();
  const interval = setInterval(() => void refresh(), intervalMs);
  return () => {
    clearInterval(interval);
    if (pending) {
      clearTimeout(pending.timer);
      pending.cancel.abort();
    }
    pending = null;
  };
}
