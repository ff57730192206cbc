import { createBrowserTransport } from "./browserTransport";
import { findShell } from "./shell";
import { createShellTransport } from "./shellTransport";
import type { Transport } from "./transport";

/** Picks the transport once, at load: the shell's commands when injected, HTTP otherwise. */
export function connect(page: Window): Transport {
  const shell = findShell(page);
  if (shell) return createShellTransport(shell);
  const transport = createBrowserTransport((input, init) => page.fetch(input, init));
  // Page hide is the last moment a page is sure to get: it also comes when
  // the tab is closed or the browser quits, where unload may not.
  page.addEventListener("pagehide", () => transport.leave?.());
  return transport;
}
