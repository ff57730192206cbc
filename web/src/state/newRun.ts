import { STARTING_HOST } from "@core/contract";
import type { NewRunSettings } from "../api/newRun";
import type { ConsoleState } from "./consoleState";
import { runLabel } from "./runLabel";
import type { ConsoleSession } from "./session";
import { showWorld, takeRequestNumber } from "./worldUpdates";

/**
 * Sends `new_run` through the session's transport, one request at a time
 * like an action (it shares the action's in-flight guard, so neither can
 * cross the other). The dialog closes either way; the notification says
 * what happened. A started run forgets the page's choices about the old
 * world: its selected server and report, its search, its typed source.
 */
export async function startNewRun(session: ConsoleSession, settings: NewRunSettings): Promise<void> {
  if (session.actionInFlight) return;
  const { store } = session;
  session.actionInFlight = true;
  store.update({ busy: true });
  try {
    const number = takeRequestNumber(session);
    const result = await session.transport.startNewRun(settings);
    if (result.ok) {
      showWorld(session, number, result.value, {
        ...FRESH_PAGE,
        connectionError: "",
        notice: `New run started: ${runLabel(result.value)}. Your previous world is kept as a backup beside the save.`,
      });
    } else {
      store.update({ notice: result.error });
    }
  } finally {
    session.actionInFlight = false;
    store.update({ busy: false, newRunOpen: false });
  }
}

// What the page held about the old world, back as a new page would have it.
const FRESH_PAGE: Partial<ConsoleState> = {
  selectedHost: STARTING_HOST,
  selectedReportId: null,
  consoleTab: "events",
  queryText: "",
  activeQuery: "",
  searchResults: [],
  queryError: "",
  blockSourceText: "",
};
