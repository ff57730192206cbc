import { describe, expect, it, vi } from "vitest";
import { initialConsoleState } from "../state/consoleState";
import { createStore } from "../state/store";
import { trackConsoleViewPaths } from "./consoleViewPaths";

describe("console view paths", () => {
  it("start at /rack and follow opening, switching tabs and closing", () => {
    const store = createStore(initialConsoleState(null));
    const paths: string[] = [];
    const tracker = trackConsoleViewPaths(store, () => paths.push(tracker.current()));
    expect(tracker.current()).toBe("/rack");

    store.update({ consoleExpanded: true });
    store.update({ consoleTab: "response" });
    store.update({ consoleTab: "reports" });
    store.update({ consoleExpanded: false });
    expect(paths).toEqual(["/events", "/response", "/reports", "/rack"]);
  });

  it("stay put when nothing visible changes", () => {
    const store = createStore(initialConsoleState(null));
    const changed = vi.fn();
    trackConsoleViewPaths(store, changed);
    store.update({ consoleTab: "response" }); // closed console: still the rack
    store.update({ notice: "Host isolated." });
    store.update({ consoleExpanded: true, consoleTab: "response" });
    store.update({ consoleExpanded: true, consoleTab: "response", busy: true });
    expect(changed).toHaveBeenCalledTimes(1);
  });

  it("stop following once stopped", () => {
    const store = createStore(initialConsoleState(null));
    const changed = vi.fn();
    trackConsoleViewPaths(store, changed).stop();
    store.update({ consoleExpanded: true });
    expect(changed).not.toHaveBeenCalled();
  });
});
