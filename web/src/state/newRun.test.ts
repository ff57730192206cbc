import { describe, expect, it } from "vitest";
import { STARTING_HOST } from "@core/contract";
import type { Result } from "../result";
import type { WorldView } from "../api/types";
import { deferred, fakeTransport } from "../testing/transport";
import { makeWorld } from "../testing/world";
import { startNewRun } from "./newRun";
import { runAction } from "./runAction";
import { createConsoleSession } from "./session";

// A page deep in the old world: a server and a report chosen, a search run,
// a source typed, the dialog open.
function sessionInTheOldWorld() {
  const transport = fakeTransport();
  const session = createConsoleSession(transport, null);
  session.store.update({
    world: makeWorld({ tick: 900 }),
    newRunOpen: true,
    selectedHost: "DB-01",
    selectedReportId: 4,
    consoleTab: "reports",
    queryText: "host = DB-01",
    activeQuery: "host = DB-01",
    blockSourceText: "203.0.113.9",
  });
  return { session, transport };
}

describe("startNewRun", () => {
  it("shows the new world, forgets the old world's choices, closes the dialog and says so", async () => {
    const { session, transport } = sessionInTheOldWorld();
    const fresh = makeWorld({ tick: 0 });
    transport.startNewRun.mockResolvedValueOnce({ ok: true, value: fresh });
    await startNewRun(session, { ruleset: "escalation", pace: "calm" });
    expect(transport.startNewRun).toHaveBeenCalledWith({ ruleset: "escalation", pace: "calm" });
    expect(session.store.get()).toMatchObject({
      world: fresh,
      newRunOpen: false,
      busy: false,
      selectedHost: STARTING_HOST,
      selectedReportId: null,
      consoleTab: "events",
      queryText: "",
      activeQuery: "",
      blockSourceText: "",
      notice: "New run started: Classic. Your previous world is kept as a backup beside the save.",
    });
  });

  it("on a refusal keeps the old world and the page's choices and shows the core's line", async () => {
    const { session, transport } = sessionInTheOldWorld();
    const before = session.store.get().world;
    transport.startNewRun.mockResolvedValueOnce({ ok: false, error: "Unknown pace \"brisk\": use standard or calm." });
    await startNewRun(session, { ruleset: "escalation", pace: "calm" });
    expect(session.store.get()).toMatchObject({
      world: before,
      newRunOpen: false,
      selectedHost: "DB-01",
      selectedReportId: 4,
      notice: "Unknown pace \"brisk\": use standard or calm.",
    });
  });

  it("goes one at a time with actions: neither is sent while the other is in flight", async () => {
    const { session, transport } = sessionInTheOldWorld();
    const answer = deferred<Result<WorldView>>();
    transport.startNewRun.mockReturnValueOnce(answer.promise);
    const starting = startNewRun(session, { ruleset: "classic", pace: "standard" });
    await runAction(session, { type: "pause" }, "Simulation paused. Take your time.");
    await startNewRun(session, { ruleset: "classic", pace: "standard" });
    expect(transport.sendAction).not.toHaveBeenCalled();
    expect(transport.startNewRun).toHaveBeenCalledTimes(1);
    answer.resolve({ ok: true, value: makeWorld({ tick: 0 }) });
    await starting;
    expect(session.store.get().busy).toBe(false);
  });
});
