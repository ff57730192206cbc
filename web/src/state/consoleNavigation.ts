import type { Alert } from "../api/types";
import type { ConsoleTab } from "./consoleState";
import { isBlockableAddress } from "./coreRules";
import { latestOpenAlert } from "./derived";
import { hostQuery } from "./logSearch";
import { WINDOW_MODE_KEY, writeStored } from "./pageStorage";
import type { ConsoleSession } from "./session";
import { placeWindowReporting } from "./windowControl";

// Opening, closing and pointing the security console.

/** Opens the console on a tab; from the compact strip the window returns to the bottom dock. */
export function expandConsole(session: ConsoleSession, tab: ConsoleTab = "events"): Promise<void> {
  const { windowMode } = session.store.get();
  const target = windowMode === "collapsed" ? "bottom" : windowMode;
  if (target !== windowMode) writeStored(session.storage, WINDOW_MODE_KEY, target);
  session.store.update({ consoleExpanded: true, consoleTab: tab, windowMode: target });
  return placeWindowReporting(session, target, true);
}

/** Closes the console; the window shrinks back in its mode. */
export function collapseConsole(session: ConsoleSession): Promise<void> {
  session.store.update({ consoleExpanded: false });
  return placeWindowReporting(session, session.store.get().windowMode, false);
}

/**
 * The alert card: the alert's host becomes the subject everywhere, without
 * leaving the tab. Its source goes into the block box only when it is an
 * address the firewall can block; an alert raised from inside names a host
 * there, and the box then keeps what it held.
 */
export function pivotToAlert(session: ConsoleSession, alert: Pick<Alert, "host" | "source_ip">): void {
  const blockSource = isBlockableAddress(alert.source_ip) ? { blockSourceText: alert.source_ip } : {};
  session.store.update({ selectedHost: alert.host, ...blockSource, ...hostQuery(alert.host) });
}

/** "Investigate": pivot to the newest open alert, if any, and open the Event stream. */
export function investigateLatestAlert(session: ConsoleSession): Promise<void> {
  const { world } = session.store.get();
  const alert = world ? latestOpenAlert(world) : null;
  if (alert) pivotToAlert(session, alert);
  return expandConsole(session, "events");
}
