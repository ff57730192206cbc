import { vi } from "vitest";
import type { ConsoleCommands } from "../state/consoleCommands";

/** Commands whose every function is a mock, for rendering one view on its own. */
export function fakeCommands(): { [K in keyof ConsoleCommands]: ReturnType<typeof vi.fn> & ConsoleCommands[K] } {
  return {
    act: vi.fn(async () => {}),
    update: vi.fn(),
    expandConsole: vi.fn(),
    toggleConsole: vi.fn(),
    investigateLatestAlert: vi.fn(),
    pivotToAlert: vi.fn(),
    submitQuery: vi.fn(),
    clearQuery: vi.fn(),
    chooseWindowMode: vi.fn(),
    toggleAlwaysOnTop: vi.fn(),
    minimize: vi.fn(),
    dismissNotification: vi.fn(),
  };
}
