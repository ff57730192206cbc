import type { ConsoleState } from "./consoleState";
import type { Store } from "./store";

export const NOTICE_DURATION_MS = 6000;

/**
 * Clears the notification six seconds after it last changed to a new text.
 * The same text set again is no change, so its timer keeps running; a
 * different text replaces the timer. Returns the stop function.
 */
export function startNoticeTimer(store: Store<ConsoleState>, durationMs = NOTICE_DURATION_MS): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const unsubscribe = store.subscribe((next, previous) => {
    if (next.notice === previous.notice) return;
    cancel();
    if (next.notice === "") return;
    timer = setTimeout(() => {
      timer = undefined;
      store.update({ notice: "" });
    }, durationMs);
  });
  return () => {
    unsubscribe();
    cancel();
  };
}
