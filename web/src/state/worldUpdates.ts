import type { WorldView } from "../api/types";
import type { ConsoleState } from "./consoleState";
import { dataLossAlarm } from "./dataLossAlarm";
import type { ConsoleSession } from "./session";

// Refreshes and actions both bring whole worlds, and their answers can cross
// on the way back: a refresh sent just before an action may be answered after
// it. Each request takes a number when it is sent; a world is shown only when
// its request is newer than the one whose world is on screen, so the page
// never steps back to an older world (an isolated host would look connected
// again for a second, the clock would jump back).

/** The number of a request that can bring a world, taken just before it is sent. */
export function takeRequestNumber(session: ConsoleSession): number {
  session.requestsSent += 1;
  return session.requestsSent;
}

/**
 * Shows `world` (with any other changes in `patch`) when its request is newer
 * than the world on screen; returns whether it did.
 */
export function showWorld(
  session: ConsoleSession,
  requestNumber: number,
  world: WorldView,
  patch: Partial<ConsoleState> = {},
): boolean {
  if (requestNumber <= session.worldShown) return false;
  session.worldShown = requestNumber;
  // Data leaving the network outranks whatever else this world would say.
  const alarm = dataLossAlarm(session.store.get().world, world);
  session.store.update(alarm ? { ...patch, world, notice: alarm, dataLossAlarm: alarm } : { ...patch, world });
  return true;
}
