// The script the desktop program puts into the page before any of the
// page's own scripts run (app/bridge_script.hpp): window.vantorr and the
// window's drag regions. Built on its own into one classic script
// (vite.bridge.config.ts); the page itself never imports it.

import { createShell, type MessageChannel } from "./shellChannel";
import { installDragRegions } from "./dragRegions";

interface WebKitWindow {
  webkit?: { messageHandlers?: { vantorr?: MessageChannel } };
}

function install(page: Window & WebKitWindow): void {
  // Injected twice, the script leaves the first shell in place.
  if (page.vantorr) return;
  const shell = createShell(page.webkit?.messageHandlers?.vantorr);
  Object.defineProperty(page, "vantorr", { value: shell, enumerable: true });
  installDragRegions(page, (command) => shell.invoke(command));
}

install(window);
