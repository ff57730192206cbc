import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Result } from "../result";
import type { WorldView } from "../api/types";
import { deferred, fakeTransport } from "../testing/transport";
import { makeWorld } from "../testing/world";
import { startRefreshLoop } from "./refreshLoop";
import { runAction } from "./runAction";
import { createConsoleSession } from "./session";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setUp() {
  const transport = fakeTransport();
  const session = createConsoleSession(transport, null);
  return { session, transport };
}

describe("refresh loop", () => {
  it("refreshes at once and then every second", async () => {
    const { session, transport } = setUp();
    transport.fetchWorld.mockResolvedValue({ ok: true, value: makeWorld() });
    const stop = startRefreshLoop(session);
    expect(transport.fetchWorld).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(3000);
    expect(transport.fetchWorld).toHaveBeenCalledTimes(4);
    stop();
    await vi.advanceTimersByTimeAsync(3000);
    expect(transport.fetchWorld).toHaveBeenCalledTimes(4);
  });

  it("keeps one refresh in flight, gives up on it after the time limit, and ignores its late answer", async () => {
    const { session, transport } = setUp();
    const stalled = deferred<Result<WorldView>>();
    transport.fetchWorld.mockReturnValueOnce(stalled.promise);
    const stop = startRefreshLoop(session);

    // While the core stalls, due refreshes are skipped instead of piling up.
    await vi.advanceTimersByTimeAsync(4999);
    expect(transport.fetchWorld).toHaveBeenCalledTimes(1);
    // Given up after five seconds: the operator is told, and the next one goes out.
    await vi.advanceTimersByTimeAsync(1);
    expect(session.store.get().connectionError).toBe("The simulation did not answer within 5 seconds");
    expect(transport.fetchWorld).toHaveBeenCalledTimes(2);

    transport.fetchWorld.mockResolvedValue({ ok: true, value: makeWorld({ tick: 8 }) });
    await vi.advanceTimersByTimeAsync(6000);
    expect(session.store.get()).toMatchObject({ world: { tick: 8 }, connectionError: "" });
    // The stalled answer, when it finally comes, changes nothing.
    stalled.resolve({ ok: true, value: makeWorld({ tick: 3 }) });
    await vi.advanceTimersByTimeAsync(0);
    expect(session.store.get().world?.tick).toBe(8);
    stop();
  });

  it("cancels the refresh it gives up on, and the one in flight when the page is taken down", async () => {
    const { session, transport } = setUp();
    const stop = startRefreshLoop(session);
    const givenUp = transport.fetchWorld.mock.calls[0]?.[0];
    expect(givenUp?.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(givenUp?.aborted).toBe(true);
    // A hung server holds one request at a time, never one per time limit.
    await vi.advanceTimersByTimeAsync(4 * 5000);
    const signals = transport.fetchWorld.mock.calls.map(([signal]) => signal);
    expect(signals.filter((signal) => signal?.aborted === false)).toHaveLength(1);
    stop();
    expect(signals.every((signal) => signal?.aborted)).toBe(true);
  });

  it("never steps back to a world older than the action's result", async () => {
    const { session, transport } = setUp();
    const refreshBefore = deferred<Result<WorldView>>();
    transport.fetchWorld.mockReturnValueOnce(refreshBefore.promise);
    const stop = startRefreshLoop(session);

    // The action is sent while the refresh is on its way, and answered first.
    const isolated = makeWorld({ tick: 4, paused: true });
    transport.sendAction.mockResolvedValueOnce({ ok: true, value: isolated });
    await runAction(session, { type: "isolate", host: "WEB-01" }, "Host isolated.");
    expect(session.store.get().world).toBe(isolated);

    refreshBefore.resolve({ ok: true, value: makeWorld({ tick: 4, paused: true, servers: [] }) });
    await vi.advanceTimersByTimeAsync(0);
    expect(session.store.get().world).toBe(isolated);
    stop();
  });

  it("keeps retrying after failures and shows the first world that arrives", async () => {
    const { session, transport } = setUp();
    transport.fetchWorld.mockResolvedValue({ ok: false, error: "Simulation connection failed" });
    const stop = startRefreshLoop(session);
    await vi.advanceTimersByTimeAsync(2000);
    expect(session.store.get()).toMatchObject({ world: null, connectionError: "Simulation connection failed" });

    const world = makeWorld({ tick: 9 });
    transport.fetchWorld.mockResolvedValue({ ok: true, value: world });
    await vi.advanceTimersByTimeAsync(1000);
    expect(session.store.get()).toMatchObject({ world, connectionError: "" });

    // A later failure leaves the last world on screen.
    transport.fetchWorld.mockResolvedValue({ ok: false, error: "Autosave failed: disk full" });
    await vi.advanceTimersByTimeAsync(1000);
    expect(session.store.get()).toMatchObject({ world, connectionError: "Autosave failed: disk full" });
    stop();
  });

  it("never lets a refresh answer overwrite the result of an action in flight", async () => {
    const { session, transport } = setUp();
    const staleRefresh = deferred<Result<WorldView>>();
    transport.fetchWorld.mockReturnValueOnce(staleRefresh.promise);
    const stop = startRefreshLoop(session);

    const actionAnswer = deferred<Result<WorldView>>();
    transport.sendAction.mockReturnValueOnce(actionAnswer.promise);
    const action = runAction(session, { type: "pause" }, "Simulation paused. Take your time.");

    // The refresh that started before the action answers while it is in flight: dropped.
    staleRefresh.resolve({ ok: true, value: makeWorld({ tick: 1 }) });
    await vi.advanceTimersByTimeAsync(0);
    expect(session.store.get().world).toBeNull();
    // Refreshes falling due during the action are skipped entirely.
    await vi.advanceTimersByTimeAsync(2000);
    expect(transport.fetchWorld).toHaveBeenCalledTimes(1);

    const paused = makeWorld({ tick: 2, paused: true });
    actionAnswer.resolve({ ok: true, value: paused });
    await action;
    expect(session.store.get().world).toBe(paused);
    stop();
  });

  it("ignores answers that arrive after the page was taken down", async () => {
    const { session, transport } = setUp();
    const late = deferred<Result<WorldView>>();
    transport.fetchWorld.mockReturnValueOnce(late.promise);
    const stop = startRefreshLoop(session);
    stop();
    late.resolve({ ok: false, error: "Simulation connection failed" });
    await vi.advanceTimersByTimeAsync(0);
    expect(session.store.get().connectionError).toBe("");
  });
});
