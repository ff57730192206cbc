import type { ConsoleSession } from "./session";

export const REFRESH_INTERVAL_MS = 1000;

/**
 * Fetches the world at once and then every second on a fixed timer. A
 * refresh does not wait for the previous one. While an action is in flight
 * no refresh starts, and an answer arriving meanwhile is dropped, so it can
 * never overwrite the world the action returned. Returns the stop function.
 */
export function startRefreshLoop(session: ConsoleSession, intervalMs = REFRESH_INTERVAL_MS): () => void {
  let running = true;
  const refresh = async () => {
    if (session.actionInFlight) return;
    const result = await session.transport.fetchWorld();
    if (!running) return;
    if (!result.ok) {
      session.store.update({ connectionError: result.error });
    } else if (!session.actionInFlight) {
      session.store.update({ world: result.value, connectionError: "" });
    }
  };
  void refresh();
  const timer = setInterval(() => void refresh(), intervalMs);
  return () => {
    running = false;
    clearInterval(timer);
  };
}
