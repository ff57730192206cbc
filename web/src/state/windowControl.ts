import { errorText } from "../format";
import { fail, succeed, type Result } from "../result";
import type { WindowMode } from "./consoleState";
import { WINDOW_INITIALIZED_KEY, WINDOW_MODE_KEY, readStored, writeStored } from "./pageStorage";
import type { ConsoleSession } from "./session";
import { logicalWorkArea, windowGeometry, type ShellMonitor } from "./windowGeometry";

// The page places its own window through the desktop shell. In a browser
// there is no window to move: placements do nothing, and minimising falls
// back to the collapsed layout.

/** Shows a failed window operation to the operator, as an error-styled notice. */
export function reportWindowFailure(session: ConsoleSession, failure: string): void {
  session.store.update({ notice: failure, windowFailure: failure });
}

/**
 * Sizes and moves the window for a mode. The latest placement wins: a
 * placement started while an earlier one is still waiting for the shell
 * makes the earlier one stop before its next step. Resolves with whether the
 * window was placed (false without a shell, without a monitor, or when a
 * newer placement took over), or with the failure text.
 */
export async function placeWindow(session: ConsoleSession, mode: WindowMode, open: boolean): Promise<Result<boolean>> {
  const { shell } = session;
  if (shell === null) return succeed(false);
  session.placementRun += 1;
  const run = session.placementRun;
  const superseded = () => run !== session.placementRun;
  try {
    const monitor = (await shell.invoke("window.current_monitor")) as ShellMonitor | null;
    if (superseded() || !isMonitor(monitor)) return succeed(false);
    const geometry = windowGeometry(mode, open, logicalWorkArea(monitor));
    await shell.invoke("window.set_size", { width: geometry.width, height: geometry.height });
    if (superseded()) return succeed(false);
    await shell.invoke("window.set_position", { x: geometry.left, y: geometry.top });
    return succeed(!superseded());
  } catch (failure) {
    return superseded() ? succeed(false) : fail(errorText(failure));
  }
}

function isMonitor(value: unknown): value is ShellMonitor {
  const monitor = value as ShellMonitor | null;
  return (
    typeof monitor?.scale_factor === "number" &&
    typeof monitor.work_area?.position?.x === "number" &&
    typeof monitor.work_area?.size?.width === "number"
  );
}

/** Places the window and shows a failure; for callers that do not wait. */
export function placeWindowReporting(session: ConsoleSession, mode: WindowMode, open: boolean): Promise<void> {
  return placeWindow(session, mode, open).then((placed) => {
    if (!placed.ok) reportWindowFailure(session, placed.error);
  });
}

/** One of the four mode buttons. */
export function chooseWindowMode(session: ConsoleSession, mode: WindowMode): Promise<void> {
  const wasExpanded = session.store.get().consoleExpanded;
  writeStored(session.storage, WINDOW_MODE_KEY, mode);
  session.store.update(mode === "collapsed" ? { windowMode: mode, consoleExpanded: false } : { windowMode: mode });
  return placeWindowReporting(session, mode, mode === "collapsed" ? false : wasExpanded);
}

/**
 * The always-on-top button sends the state the button shows the opposite of,
 * and shows what it sent once the shell took it; a second click before the
 * answer sends the same value again instead of flipping it back blindly.
 */
export async function toggleAlwaysOnTop(session: ConsoleSession): Promise<void> {
  const wanted = !session.store.get().alwaysOnTop;
  if (session.shell === null) {
    session.store.update({ alwaysOnTop: wanted });
    return;
  }
  try {
    await session.shell.invoke("window.set_always_on_top", { always_on_top: wanted });
    session.store.update({ alwaysOnTop: wanted });
  } catch (failure) {
    reportWindowFailure(session, errorText(failure));
  }
}

/** The minimise button: the real window in the shell, the compact strip in a browser. */
export async function minimizeWindow(session: ConsoleSession): Promise<void> {
  if (session.shell === null) {
    await chooseWindowMode(session, "collapsed");
    return;
  }
  try {
    await session.shell.invoke("window.minimize");
  } catch (failure) {
    reportWindowFailure(session, errorText(failure));
  }
}

/**
 * At the first start in the shell the window docks at the bottom, closed. The
 * marker is stored only after a placement that happened, so a start without
 * a monitor or with a failure tries again next time.
 */
export async function placeWindowOnFirstRun(session: ConsoleSession): Promise<void> {
  if (session.shell === null || readStored(session.storage, WINDOW_INITIALIZED_KEY) !== null) return;
  const placed = await placeWindow(session, "bottom", false);
  if (!placed.ok) reportWindowFailure(session, placed.error);
  else if (placed.value) writeStored(session.storage, WINDOW_INITIALIZED_KEY, "yes");
}
