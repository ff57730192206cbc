import type { Action } from "../api/action";
import type { NewRunSettings } from "../api/newRun";
import type { Alert, CampaignKind } from "../api/types";
import { collapseConsole, expandConsole, investigateLatestAlert, pivotToAlert } from "./consoleNavigation";
import { setNotifications } from "./alertNotifications";
import type { BackgroundMotion, ConsoleTab, WindowMode } from "./consoleState";
import { BACKGROUND_MOTION_KEY, writeStored } from "./pageStorage";
import { filterOn, runQuery, toggleFullHeight } from "./investigation";
import { clearQuery, submitQuery } from "./logSearch";
import type { SearchField } from "./queryFilters";
import { startNewRun } from "./newRun";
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
  showTab(tab: ConsoleTab): void;
  selectHost(host: string): void;
  selectReport(id: number): void;
  setQueryText(text: string): void;
  setBlockSourceText(text: string): void;
  choosePractice(kind: CampaignKind): void;
  openShop(): void;
  closeShop(): void;
  openGuide(): void;
  closeGuide(): void;
  /** Opens the "New run" dialog in place of any other (the field guide's and the incident review's button). */
  openNewRun(): void;
  closeNewRun(): void;
  /** Resolves once the core answered (or the request was dropped); never fails. */
  startNewRun(settings: NewRunSettings): Promise<void>;
  /** Closes whichever dialog is open (the Escape key's part). */
  closeDialogs(): void;
  expandConsole(tab?: ConsoleTab): void;
  toggleConsole(): void;
  investigateLatestAlert(): void;
  pivotToAlert(alert: Alert): void;
  submitQuery(): void;
  clearQuery(): void;
  /** Opens the Event stream with `query` in the search box and runs it. */
  searchTheLog(query: string): void;
  /** Narrows the active query by `field = value` and runs it. */
  filterOn(field: SearchField, value: string): void;
  /** Puts `query` in the box and runs it. */
  runQuery(query: string): void;
  toggleFullHeight(): void;
  chooseWindowMode(mode: WindowMode): void;
  toggleAlwaysOnTop(): void;
  minimize(): void;
  dismissNotification(): void;
  chooseBackgroundMotion(motion: BackgroundMotion): void;
  /** Resolves once the switch shows its new state (turning it on may first ask the player). */
  setNotifications(on: boolean): Promise<void>;
}

export function consoleCommands(session: ConsoleSession): ConsoleCommands {
  const { store } = session;
  return {
    act: (action, successText) => runAction(session, action, successText),
    showTab: (tab) => store.update({ consoleTab: tab }),
    selectHost: (host) => store.update({ selectedHost: host }),
    selectReport: (id) => store.update({ selectedReportId: id }),
    setQueryText: (text) => store.update({ queryText: text }),
    setBlockSourceText: (text) => store.update({ blockSourceText: text }),
    choosePractice: (kind) => store.update({ practiceKind: kind }),
    openShop: () => store.update({ shopOpen: true }),
    closeShop: () => store.update({ shopOpen: false }),
    openGuide: () => store.update({ guideOpen: true }),
    closeGuide: () => store.update({ guideOpen: false }),
    openNewRun: () => store.update({ shopOpen: false, guideOpen: false, newRunOpen: true }),
    closeNewRun: () => store.update({ newRunOpen: false }),
    startNewRun: (settings) => startNewRun(session, settings),
    closeDialogs: () => store.update({ shopOpen: false, guideOpen: false, newRunOpen: false }),
    expandConsole: (tab) => void expandConsole(session, tab),
    toggleConsole: () => void (store.get().consoleExpanded ? collapseConsole(session) : expandConsole(session, "events")),
    investigateLatestAlert: () => void investigateLatestAlert(session),
    pivotToAlert: (alert) => pivotToAlert(session, alert),
    submitQuery: () => submitQuery(session),
    clearQuery: () => clearQuery(session),
    searchTheLog: (query) => {
      void expandConsole(session, "events");
      runQuery(session, query);
    },
    filterOn: (field, value) => filterOn(session, field, value),
    runQuery: (query) => runQuery(session, query),
    toggleFullHeight: () => toggleFullHeight(session),
    chooseWindowMode: (mode) => void chooseWindowMode(session, mode),
    toggleAlwaysOnTop: () => void toggleAlwaysOnTop(session),
    minimize: () => void minimizeWindow(session),
    dismissNotification: () => store.update({ notice: "", connectionError: "" }),
    chooseBackgroundMotion: (motion) => {
      writeStored(session.storage, BACKGROUND_MOTION_KEY, motion);
      store.update({ backgroundMotion: motion });
    },
    setNotifications: (on) => setNotifications(session, on),
  };
}
