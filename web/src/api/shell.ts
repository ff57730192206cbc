// The object the desktop shell injects into the page before it loads.

export interface VantorrShell {
  /**
   * Resolves with the command's JSON value; rejects with its failure text.
   * The value is frozen: the parts of it that did not change since the last
   * reply to the same command are the very objects that reply had.
   */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    vantorr?: VantorrShell;
  }
}

export function findShell(page: Window): VantorrShell | null {
  const shell = page.vantorr;
  return typeof shell?.invoke === "function" ? shell : null;
}
