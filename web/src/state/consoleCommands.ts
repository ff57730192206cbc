import type { Action } from "../api/action";
import type { Alert } from "../api/types";
import { collapseConsole, expandConsole, investigateLatestAlert, pivotToAlert } from "./consoleNavigation";
import type { ConsoleState, ConsoleTab, WindowMode } from "./consoleState";
import { clearQuery, submitQuery } from "./logSearch";
import { runAction, type SuccessText } from "./runAction";
import type { ConsoleSession } from "./session";
import { chooseWindowMode, minimizeWindow, toggleAlwaysOnTop } from "./windowControl";

/**
 * Everything a control can do, bound to one session. The object is made once
 * per session, so its functions keep their identity across renders and
 * memoised views are not re-rendered for a new callback.
 */
export interface ConsoleCommands {
  /** Resolves once the action was answered (or dropped); never fails. */
  act(action: Action, successText: SuccessText): Promise<void>;
  update(patch: Partial<ConsoleState>): void;
  expandConsole(tab?: ConsoleTab): void;
  toggleConsole(): void;
  investigateLatestAlert(): void;
  pivotToAlert(alert: Alert): void;
  submitQuery(): void;
  clearQuery(): void;
  chooseWindowMode(mode: WindowMode): void;
  toggleAlwaysOnTop(): void;
  minimize(): void;
  dismissNotification(): void;
}

export function consoleCommands(session: ConsoleSession): ConsoleCommands {
  const { store } = session;
  return {
    act: (action, successText) => runAction(session, action, successText),
    update: (patch) => store.update(patch),
    expandConsole: (tab) => void expandConsole(session, tab),
    toggleConsole: () => void (store.get().consoleExpanded ? collapseConsole(session) : expandConsole(session, "events")),
    investigateLatestAlert: () => void investigateLatestAlert(session),
    pivotToAlert: (alert) => pivotToAlert(session, alert),
    submitQuery: () => submitQuery(session),
    clearQuery: () => clearQuery(session),
    chooseWindowMode: (mode) => void chooseWindowMode(session, mode),
    toggleAlwaysOnTop: () => void toggleAlwaysOnTop(session),
    minimize: () => void minimizeWindow(session),
    dismissNotification: () => store.update({ notice: "", connectionError: "" }),
  };
}
