import { describe, expect, it } from "vitest";
import type { Result } from "../result";
import type { WorldView } from "../api/types";
import { deferred, fakeTransport } from "../testing/transport";
import { makeReport, makeServer, makeWorld } from "../testing/world";
import { runAction } from "./runAction";
import { createConsoleSession } from "./session";

function sessionWith(world: WorldView | null) {
  const transport = fakeTransport();
  const session = createConsoleSession(transport, null);
  session.store.update({ world });
  return { session, transport };
}

describe("runAction", () => {
  it("sends one action at a time and drops a second click while the first is in flight", async () => {
    const { session, transport } = sessionWith(makeWorld());
    const answer = deferred<Result<WorldView>>();
    transport.sendAction.mockReturnValueOnce(answer.promise);

    const first = runAction(session, { type: "segment" }, "Network segmented.");
    expect(session.store.get().busy).toBe(true);
    await runAction(session, { type: "pause" }, "Simulation paused. Take your time.");
    expect(transport.sendAction).toHaveBeenCalledTimes(1);
    expect(session.store.get().notice).toBe("");

    answer.resolve({ ok: true, value: makeWorld({ network: { segmented: true, rules: [] } }) });
    await first;
    expect(session.store.get()).toMatchObject({ busy: false, notice: "Network segmented." });
    expect(session.actionInFlight).toBe(false);
  });

  it("on success replaces the world, clears the connection error and shows the control's text", async () => {
    const { session, transport } = sessionWith(makeWorld());
    session.store.update({ connectionError: "Simulation connection failed" });
    const after = makeWorld({ paused: true });
    transport.sendAction.mockResolvedValueOnce({ ok: true, value: after });
    await runAction(session, { type: "pause" }, "Simulation paused. Take your time.");
    expect(session.store.get()).toMatchObject({
      world: after,
      connectionError: "",
      notice: "Simulation paused. Take your time.",
    });
  });

  it("a confirmation read off the world is read off the world the core answered with", async () => {
    const { session, transport } = sessionWith(makeWorld({ tick: 5 }));
    transport.sendAction.mockResolvedValueOnce({ ok: true, value: makeWorld({ tick: 9 }) });
    await runAction(session, { type: "pause" }, (after) => `Paused at ${after.tick}.`);
    expect(session.store.get().notice).toBe("Paused at 9.");
  });

  it("on refusal keeps the world and shows the core's text", async () => {
    const before = makeWorld();
    const { session, transport } = sessionWith(before);
    transport.sendAction.mockResolvedValueOnce({ ok: false, error: "Rack capacity reached (8 servers)." });
    await runAction(session, { type: "buy", kind: "web" }, "Server purchased.");
    expect(session.store.get()).toMatchObject({
      world: before,
      notice: "Rack capacity reached (8 servers).",
      busy: false,
    });
  });

  it("selects the server just bought, even when another was selected", async () => {
    const { session, transport } = sessionWith(makeWorld());
    session.store.update({ selectedHost: "WEB-01" });
    const servers = [makeServer(), makeServer({ id: "DB-01", kind: "database", deployed: false })];
    transport.sendAction.mockResolvedValueOnce({ ok: true, value: makeWorld({ servers }) });
    await runAction(session, { type: "buy", kind: "database" }, "Server purchased.");
    expect(session.store.get().selectedHost).toBe("DB-01");
  });

  it.each([
    ["a new report opens the incident review on it", [makeReport({ id: 1 })], [makeReport({ id: 1 }), makeReport({ id: 2 })], 2, "reports"],
    ["the same reports change nothing", [makeReport({ id: 1 })], [makeReport({ id: 1 })], null, "events"],
    ["the first report ever opens the review", [], [makeReport({ id: 1 })], 1, "reports"],
    [
      "at the cap a new report replaces the oldest with the count unchanged",
      [makeReport({ id: 1 }), makeReport({ id: 2 })],
      [makeReport({ id: 2 }), makeReport({ id: 3 })],
      3,
      "reports",
    ],
    [
      "a report that turns from data transferred into contained",
      [makeReport({ id: 1, outcome: "Data transferred" })],
      [makeReport({ id: 1, outcome: "Contained" })],
      1,
      "reports",
    ],
  ])("%s", async (_why, beforeReports, afterReports, selectedReportId, consoleTab) => {
    const { session, transport } = sessionWith(makeWorld({ reports: beforeReports }));
    transport.sendAction.mockResolvedValueOnce({ ok: true, value: makeWorld({ reports: afterReports }) });
    await runAction(session, { type: "isolate", host: "WEB-01" }, "Host isolated.");
    expect(session.store.get()).toMatchObject({ selectedReportId, consoleTab, consoleExpanded: false });
  });
});
