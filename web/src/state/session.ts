import type { ConnectionMode, Transport } from "../api/transport";
import { initialConsoleState, type ConsoleState } from "./consoleState";
import { createStore, type Store } from "./store";

/**
 * Everything the page's behaviour needs: the state store, the way to the
 * core, and `actionInFlight` — the same fact as `busy`, but a plain field
 * read synchronously, so a second click or a refresh answer landing before
 * the next render still sees it.
 */
export interface ConsoleSession {
  readonly store: Store<ConsoleState>;
  readonly transport: Transport;
  readonly mode: ConnectionMode;
  actionInFlight: boolean;
}

export function createConsoleSession(
  transport: Transport,
  storage: Pick<Storage, "getItem"> | null,
): ConsoleSession {
  return {
    store: createStore(initialConsoleState(storage)),
    transport,
    mode: transport.mode,
    actionInFlight: false,
  };
}
