import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { initialConsoleState } from "./consoleState";
import { startNoticeTimer } from "./noticeTimer";
import { createStore } from "./store";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setUp() {
  const store = createStore(initialConsoleState(null));
  const stop = startNoticeTimer(store);
  return { store, stop };
}

describe("notice timer", () => {
  it("clears a notice after six seconds", () => {
    const { store } = setUp();
    store.update({ notice: "Host isolated." });
    vi.advanceTimersByTime(5999);
    expect(store.get().notice).toBe("Host isolated.");
    vi.advanceTimersByTime(1);
    expect(store.get().notice).toBe("");
  });

  it("does not restart the timer when the same text is set again", () => {
    const { store } = setUp();
    store.update({ notice: "Host isolated." });
    vi.advanceTimersByTime(4000);
    store.update({ notice: "Host isolated." });
    vi.advanceTimersByTime(2000);
    expect(store.get().notice).toBe("");
  });

  it("gives a different newer notice its own six seconds", () => {
    const { store } = setUp();
    store.update({ notice: "Unknown host" });
    vi.advanceTimersByTime(4000);
    store.update({ notice: "Host isolated." });
    vi.advanceTimersByTime(5999);
    expect(store.get().notice).toBe("Host isolated.");
    vi.advanceTimersByTime(1);
    expect(store.get().notice).toBe("");
  });

  it("leaves the connection error alone: it has no timer", () => {
    const { store } = setUp();
    store.update({ connectionError: "Simulation connection failed" });
    vi.advanceTimersByTime(60_000);
    expect(store.get().connectionError).toBe("Simulation connection failed");
  });

  it("stops clearing once stopped", () => {
    const { store, stop } = setUp();
    store.update({ notice: "Host isolated." });
    stop();
    vi.advanceTimersByTime(10_000);
    expect(store.get().notice).toBe("Host isolated.");
  });
});
