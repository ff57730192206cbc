import { STARTING_HOST, STARTING_PRACTICE_KIND } from "@core/contract";
import type { CampaignKind, SecurityEvent, WorldView } from "../api/types";
import {
  BACKGROUND_MOTION_KEY,
  CONSOLE_FULL_HEIGHT_KEY,
  NOTIFICATIONS_KEY,
  readStored,
  WINDOW_MODE_KEY,
  type PageStorage,
} from "./pageStorage";
import { readSearchHistory } from "./searchHistory";

export type ConsoleTab = "events" | "response" | "reports";
export type WindowMode = "bottom" | "right" | "floating" | "collapsed";
/** The animations while the player works in another window: standing still, or the theme's full motion. */
export type BackgroundMotion = "still" | "full";

/** The page's whole view state; the simulation itself lives in the core. */
export interface ConsoleState {
  world: WorldView | null;
  connectionError: string;
  notice: string;
  busy: boolean;
  consoleExpanded: boolean;
  consoleTab: ConsoleTab;
  selectedHost: string;
  shopOpen: boolean;
  guideOpen: boolean;
  /** The "New run" dialog, opened from the field guide or the incident review. */
  newRunOpen: boolean;
  windowMode: WindowMode;
  alwaysOnTop: boolean;
  queryText: string;
  activeQuery: string;
  searchResults: SecurityEvent[];
  queryError: string;
  blockSourceText: string;
  selectedReportId: number | null;
  practiceKind: CampaignKind;
  /**
   * The text of the last failed window operation. It is shown as the notice
   * (so the notice timer takes it away), in the error style while the notice
   * still holds it; a connection error would be cleared by the next refresh
   * within a second, before the operator could read it.
   */
  windowFailure: string;
  /** The last data-loss alarm; shown as the notice, in the error style while the notice holds it. */
  dataLossAlarm: string;
  /** The last distinct queries the core accepted, newest first. */
  searchHistory: string[];
  /** The open console takes the scene's room too, for reading the log. */
  consoleFullHeight: boolean;
  /** The field guide's "Motion while in the background" setting. */
  backgroundMotion: BackgroundMotion;
  /** The field guide's "Notifications" switch: new alerts reach the desktop while the window is not focused. */
  notificationsOn: boolean;
}

export function initialConsoleState(storage: PageStorage | null): ConsoleState {
  return {
    world: null,
    connectionError: "",
    notice: "",
    busy: false,
    consoleExpanded: false,
    consoleTab: "events",
    selectedHost: STARTING_HOST,
    shopOpen: false,
    guideOpen: false,
    newRunOpen: false,
    windowMode: storedWindowMode(storage),
    alwaysOnTop: true,
    queryText: "",
    activeQuery: "",
    searchResults: [],
    queryError: "",
    blockSourceText: "",
    selectedReportId: null,
    practiceKind: STARTING_PRACTICE_KIND,
    windowFailure: "",
    dataLossAlarm: "",
    searchHistory: readSearchHistory(storage),
    consoleFullHeight: readStored(storage, CONSOLE_FULL_HEIGHT_KEY) === "true",
    backgroundMotion: readStored(storage, BACKGROUND_MOTION_KEY) === "full" ? "full" : "still",
    notificationsOn: readStored(storage, NOTIFICATIONS_KEY) === "true",
  };
}

/** The remembered window mode; anything unrecognised (or unreadable storage) docks at the bottom. */
export function storedWindowMode(storage: PageStorage | null): WindowMode {
  const stored = readStored(storage, WINDOW_MODE_KEY);
  return stored === "right" || stored === "floating" || stored === "collapsed" ? stored : "bottom";
}
