import type { Action } from "../api/action";
import type { ConsoleState } from "./consoleState";
import type { ConsoleSession } from "./session";

/**
 * The one way any control sends an action. Actions go one at a time: a
 * request made while another is in flight is dropped without a word. The
 * success text is the control's own confirmation; the core's text is shown
 * only when it refuses.
 */
export async function runAction(session: ConsoleSession, action: Action, successText: string): Promise<void> {
  if (session.actionInFlight) return;
  const { store } = session;
  session.actionInFlight = true;
  store.update({ busy: true });
  const before = store.get().world;
  try {
    const result = await session.transport.sendAction(action);
    if (result.ok) {
      store.update({
        ...followUp(action, before, result.value),
        world: result.value,
        connectionError: "",
        notice: successText,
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
// server becomes the one worked on, and a new incident report is opened.
function followUp(action: Action, before: ConsoleState["world"], after: NonNullable<ConsoleState["world"]>) {
  const change: Partial<ConsoleState> = {};
  const newestServer = after.servers.at(-1);
  if (action.type === "buy" && newestServer) change.selectedHost = newestServer.id;
  const newestReport = after.reports.at(-1);
  if (before && newestReport && after.reports.length > before.reports.length) {
    change.selectedReportId = newestReport.id;
    change.consoleTab = "reports";
  }
  return change;
}
