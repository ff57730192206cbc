import { createBrowserTransport } from "./browserTransport";
import { findShell } from "./shell";
import { createShellTransport } from "./shellTransport";
import type { Transport } from "./transport";

/** Picks the transport once, at load: the shell's commands when injected, HTTP otherwise. */
export function connect(page: Window): Transport {
  const shell = findShell(page);
  return shell ? createShellTransport(shell) : createBrowserTransport((input, init) => page.fetch(input, init));
}
