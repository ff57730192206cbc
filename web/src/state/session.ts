import type { Notifier } from "../api/notifier";
import type { VantorrShell } from "../api/shell";
import type { ConnectionMode, Transport } from "../api/transport";
import { initialConsoleState, type ConsoleState } from "./consoleState";
import type { PageStorage } from "./pageStorage";
import { createStore, type Store } from "./store";

/**
 * Everything the page's behaviour needs: the state store, the way to the
 * core, the shell's window interface (none in a browser), the page's local
 * storage, and the plain bookkeeping that must be read synchronously — it
 * cannot wait for the next render:
 *
 * - `actionInFlight`: the same fact as `busy`, so a second click or a refresh
 *   answer landing before the next render still sees it;
 * - `requestsSent` / `worldShown`: every request that can bring a world takes
 *   the next number when it is sent, and a world is applied only when its
 *   request is newer than the one whose world is on screen;
 * - `searchRun`: the number of the latest log search; older answers are dropped;
 * - `placementRun`: the number of the latest window placement; older ones stop.
 */
export interface ConsoleSession {
  readonly store: Store<ConsoleState>;
  readonly transport: Transport;
  readonly mode: ConnectionMode;
  readonly shell: VantorrShell | null;
  readonly storage: PageStorage | null;
  /** How new alerts reach the player in another window; none where the browser cannot notify. */
  readonly notifier: Notifier | null;
  actionInFlight: boolean;
  requestsSent: number;
  worldShown: number;
  searchRun: number;
  placementRun: number;
}

export function createConsoleSession(
  transport: Transport,
  storage: PageStorage | null,
  shell: VantorrShell | null = null,
  notifier: Notifier | null = null,
): ConsoleSession {
  return {
    store: createStore(initialConsoleState(storage)),
    transport,
    mode: transport.mode,
    shell,
    storage,
    notifier,
    actionInFlight: false,
    requestsSent: 0,
    worldShown: 0,
    searchRun: 0,
    placementRun: 0,
  };
}
