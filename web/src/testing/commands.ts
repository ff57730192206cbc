import { vi } from "vitest";
import type { ConsoleCommands } from "../state/consoleCommands";

/** Commands whose every function is a mock, for rendering one view on its own. */
export function fakeCommands(): { [K in keyof ConsoleCommands]: ReturnType<typeof vi.fn> & ConsoleCommands[K] } {
  return {
    act: vi.fn(async () => {}),
    chooseBackgroundMotion: vi.fn(),
    setNotifications: vi.fn(async () => {}),
    showTab: vi.fn(),
    selectHost: vi.fn(),
    selectReport: vi.fn(),
    setQueryText: vi.fn(),
    setBlockSourceText: vi.fn(),
    choosePractice: vi.fn(),
    openShop: vi.fn(),
    closeShop: vi.fn(),
    openGuide: vi.fn(),
    closeGuide: vi.fn(),
    closeDialogs: vi.fn(),
    openNewRun: vi.fn(),
    closeNewRun: vi.fn(),
    startNewRun: vi.fn(async () => {}),
    expandConsole: vi.fn(),
    toggleConsole: vi.fn(),
    investigateLatestAlert: vi.fn(),
    pivotToAlert: vi.fn(),
    submitQuery: vi.fn(),
    clearQuery: vi.fn(),
    searchTheLog: vi.fn(),
    filterOn: vi.fn(),
    runQuery: vi.fn(),
    toggleFullHeight: vi.fn(),
    chooseWindowMode: vi.fn(),
    toggleAlwaysOnTop: vi.fn(),
    minimize: vi.fn(),
    dismissNotification: vi.fn(),
  };
}
