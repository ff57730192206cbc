// The page's local storage, as far as the console uses it. Browsers can
// refuse storage (private modes, policies) by throwing on any access; the
// console then runs with its defaults and remembers nothing.

export type PageStorage = Pick<Storage, "getItem" | "setItem">;

export const WINDOW_MODE_KEY = "vantorr-window-mode";
export const WINDOW_INITIALIZED_KEY = "vantorr-window-initialized";
export const SEARCH_HISTORY_KEY = "vantorr-search-history";
export const CONSOLE_FULL_HEIGHT_KEY = "vantorr-console-full-height";
export const BACKGROUND_MOTION_KEY = "vantorr-background-motion";
export const NOTIFICATIONS_KEY = "vantorr-notifications";
/** Tests only: how long the page waits before it stands still, instead of the ten seconds. */
export const STILL_AFTER_MS_KEY = "vantorr-still-after-ms";

/** One of the window's storages, or none when the browser refuses it (it throws on access). */
export function storageOf(read: () => Storage): PageStorage | null {
  try {
    return read();
  } catch {
    return null;
  }
}

export function readStored(storage: PageStorage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(storage: PageStorage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // Full or refused storage only costs the remembered setting.
  }
}
