import { describe, expect, it, vi } from "vitest";
import type { VantorrShell } from "../api/shell";
import { deferred, fakeTransport } from "../testing/transport";
import { WINDOW_INITIALIZED_KEY, WINDOW_MODE_KEY } from "./pageStorage";
import { createConsoleSession } from "./session";
import {
  chooseWindowMode,
  minimizeWindow,
  placeWindow,
  placeWindowOnFirstRun,
  toggleAlwaysOnTop,
} from "./windowControl";

const laptopMonitor = {
  name: "eDP-1",
  scale_factor: 1,
  position: { x: 0, y: 0 },
  size: { width: 1440, height: 925 },
  work_area: { position: { x: 0, y: 25 }, size: { width: 1440, height: 900 } },
};

function shellSession(answer: (command: string, args?: Record<string, unknown>) => Promise<unknown>) {
  const shell = { invoke: vi.fn<VantorrShell["invoke"]>(answer) };
  const stored = new Map<string, string>();
  const storage = { getItem: (key: string) => stored.get(key) ?? null, setItem: (key: string, value: string) => void stored.set(key, value) };
  const session = createConsoleSession(fakeTransport("shell"), storage, shell);
  return { session, shell, stored };
}

const monitorThenDone = (monitor: unknown) => async (command: string) =>
  command === "window.current_monitor" ? monitor : null;

describe("placing the window", () => {
  it("sizes, then moves the window for the mode", async () => {
    const { session, shell } = shellSession(monitorThenDone(laptopMonitor));
    expect(await placeWindow(session, "right", true)).toEqual({ ok: true, value: true });
    expect(shell.invoke.mock.calls).toEqual([
      ["window.current_monitor"],
      ["window.set_size", { width: 760, height: 900 }],
      ["window.set_position", { x: 680, y: 25 }],
    ]);
  });

  it("does nothing without a monitor, or in a browser", async () => {
    const { session, shell } = shellSession(monitorThenDone(null));
    expect(await placeWindow(session, "bottom", false)).toEqual({ ok: true, value: false });
    expect(shell.invoke).toHaveBeenCalledTimes(1);
    const browser = createConsoleSession(fakeTransport("browser"), null);
    expect(await placeWindow(browser, "bottom", false)).toEqual({ ok: true, value: false });
  });

  it("lets the latest placement win when two overlap", async () => {
    const firstMonitor = deferred<unknown>();
    let calls = 0;
    const { session, shell } = shellSession(async (command) => {
      if (command !== "window.current_monitor") return null;
      calls += 1;
      return calls === 1 ? firstMonitor.promise : laptopMonitor;
    });
    const opening = placeWindow(session, "bottom", true);
    const closing = placeWindow(session, "bottom", false);
    await closing;
    firstMonitor.resolve(laptopMonitor);
    expect(await opening).toEqual({ ok: true, value: false });
    const sizes = shell.invoke.mock.calls.filter(([command]) => command === "window.set_size");
    expect(sizes).toEqual([["window.set_size", { width: 1100, height: 330 }]]);
  });

  it("shows a failed window operation, and the mode change stands", async () => {
    const { session, stored } = shellSession(async (command) => {
      if (command === "window.set_size") throw "Window operation failed: no window";
      return laptopMonitor;
    });
    session.store.update({ consoleExpanded: true });
    await chooseWindowMode(session, "collapsed");
    expect(session.store.get()).toMatchObject({
      windowMode: "collapsed",
      consoleExpanded: false,
      notice: "Window operation failed: no window",
      windowFailure: "Window operation failed: no window",
    });
    expect(stored.get(WINDOW_MODE_KEY)).toBe("collapsed");
  });
});

describe("first-run placement", () => {
  it.each([
    ["a placement that happened stores the marker", laptopMonitor, "yes"],
    ["no monitor: tried again next time", null, undefined],
  ])("%s", async (_why, monitor, marker) => {
    const { session, stored } = shellSession(monitorThenDone(monitor));
    await placeWindowOnFirstRun(session);
    expect(stored.get(WINDOW_INITIALIZED_KEY)).toBe(marker);
  });

  it("a failure is shown and leaves the marker unset; a later load does not move the window", async () => {
    const failing = shellSession(async () => {
      throw new Error("monitor query failed");
    });
    await placeWindowOnFirstRun(failing.session);
    expect(failing.session.store.get().notice).toBe("monitor query failed");
    expect(failing.stored.has(WINDOW_INITIALIZED_KEY)).toBe(false);

    const later = shellSession(monitorThenDone(laptopMonitor));
    later.stored.set(WINDOW_INITIALIZED_KEY, "yes");
    await placeWindowOnFirstRun(later.session);
    expect(later.shell.invoke).not.toHaveBeenCalled();
  });
});

describe("always on top and minimise", () => {
  it("sends the opposite of what the button shows and shows what was sent, even on a double click", async () => {
    const { session, shell } = shellSession(async () => null);
    await Promise.all([toggleAlwaysOnTop(session), toggleAlwaysOnTop(session)]);
    expect(shell.invoke.mock.calls).toEqual([
      ["window.set_always_on_top", { always_on_top: false }],
      ["window.set_always_on_top", { always_on_top: false }],
    ]);
    expect(session.store.get().alwaysOnTop).toBe(false);
  });

  it("keeps the pressed state when the shell refuses", async () => {
    const { session } = shellSession(async () => {
      throw "Window operation failed: keep-above";
    });
    await toggleAlwaysOnTop(session);
    expect(session.store.get()).toMatchObject({ alwaysOnTop: true, notice: "Window operation failed: keep-above" });
  });

  it("in a browser only flips the pin, and minimising collapses the layout", async () => {
    const session = createConsoleSession(fakeTransport("browser"), null);
    session.store.update({ consoleExpanded: true });
    await toggleAlwaysOnTop(session);
    await minimizeWindow(session);
    expect(session.store.get()).toMatchObject({ alwaysOnTop: false, windowMode: "collapsed", consoleExpanded: false });
  });

  it("minimises the real window in the shell", async () => {
    const { session, shell } = shellSession(async () => null);
    await minimizeWindow(session);
    expect(shell.invoke.mock.calls).toEqual([["window.minimize"]]);
    expect(session.store.get().windowMode).toBe("bottom");
  });
});
