import type { Action } from "../api/action";
import type { IncidentReport, WorldView } from "../api/types";
import type { ConsoleState } from "./consoleState";
import type { ConsoleSession } from "./session";
import { showWorld, takeRequestNumber } from "./worldUpdates";

/**
 * A control's confirmation: a fixed text, or one the control reads off the
 * world the core answered with, for a control whose outcome depends on it.
 */
export type SuccessText = string | ((after: WorldView) => string);

/**
 * The one way any control sends an action. Actions go one at a time: a
 * request made while another is in flight is dropped without a word. The
 * success text is the control's own confirmation; the core's text is shown
 * only when it refuses.
 */
export async function runAction(session: ConsoleSession, action: Action, successText: SuccessText): Promise<void> {
  if (session.actionInFlight) return;
  const { store } = session;
  session.actionInFlight = true;
  store.update({ busy: true });
  const before = store.get().world;
  try {
    const number = takeRequestNumber(session);
    const result = await session.transport.sendAction(action);
    if (result.ok) {
      showWorld(session, number, result.value, {
        ...followUp(action, before, result.value),
        connectionError: "",
        notice: typeof successText === "string" ? successText : successText(result.value),
      });
    } else {
      store.update({ notice: result.error });
    }
  } finally {
    session.actionInFlight = false;
    store.update({ busy: false });
  }
}

// What an accepted action changes in the page besides the world: a bought
// server becomes the one worked on, and a report the action wrote is opened.
function followUp(action: Action, before: WorldView | null, after: WorldView): Partial<ConsoleState> {
  const change: Partial<ConsoleState> = {};
  const newestServer = after.servers.at(-1);
  if (action.type === "buy" && newestServer) change.selectedHost = newestServer.id;
  const newestReport = after.reports.at(-1);
  if (before && newestReport && isNewReport(before.reports.at(-1), newestReport)) {
    change.selectedReportId = newestReport.id;
    change.consoleTab = "reports";
  }
  return change;
}

// The report list is capped, so a new report can leave the count unchanged
// (the oldest drops out); and an action can close a campaign whose report was
// already written as "Data transferred", turning it into "Contained" under the
// same id. Either way the newest report is not the one that was there before.
function isNewReport(previous: IncidentReport | undefined, newest: IncidentReport): boolean {
  return previous === undefined || previous.id !== newest.id || previous.outcome !== newest.outcome;
}
