import { describe, expect, it } from "vitest";
import { fakeTransport } from "../testing/transport";
import { consoleCommands, type ConsoleCommands } from "./consoleCommands";
import type { ConsoleState } from "./consoleState";
import { createConsoleSession } from "./session";
import { startLogSearch } from "./logSearch";
import { makeWorld } from "../testing/world";

// The views change the page's state only through these named actions; each
// must change its own part of the state and nothing else.
describe("the page's named actions", () => {
  const open: Partial<ConsoleState> = { shopOpen: true, guideOpen: true };
  type Case = [name: string, run: (commands: ConsoleCommands) => void, before: Partial<ConsoleState>, after: Partial<ConsoleState>];
  it.each<Case>([
    ["showTab", (c) => c.showTab("reports"), {}, { consoleTab: "reports" }],
    ["selectHost", (c) => c.selectHost("DB-01"), {}, { selectedHost: "DB-01" }],
    ["selectReport", (c) => c.selectReport(12), {}, { selectedReportId: 12 }],
    ["setQueryText", (c) => c.setQueryText("host=WEB-01"), {}, { queryText: "host=WEB-01" }],
    ["setBlockSourceText", (c) => c.setBlockSourceText(" 10.0.0.5 "), {}, { blockSourceText: " 10.0.0.5 " }],
    ["choosePractice", (c) => c.choosePractice("web_compromise"), {}, { practiceKind: "web_compromise" }],
    ["openShop", (c) => c.openShop(), {}, { shopOpen: true }],
    ["closeShop", (c) => c.closeShop(), open, { shopOpen: false }],
    ["openGuide", (c) => c.openGuide(), {}, { guideOpen: true }],
    ["closeGuide", (c) => c.closeGuide(), open, { guideOpen: false }],
    ["closeDialogs", (c) => c.closeDialogs(), open, { shopOpen: false, guideOpen: false }],
  ])("%s changes only its part", (_name, run, before, after) => {
    const session = createConsoleSession(fakeTransport("browser"), null);
    session.store.update(before);
    const start = session.store.get();
    run(consoleCommands(session));
    expect(session.store.get()).toEqual({ ...start, ...after });
  });
});

describe("searchTheLog", () => {
  it("opens the Event stream with the query in the box and runs that query", () => {
    const session = createConsoleSession(fakeTransport("browser"), null);
    session.store.update({ world: makeWorld(), consoleTab: "reports", queryText: "host = DB-01" });
    const stop = startLogSearch(session);
    const query = "event = network_connection AND host = WEB-01 AND source_ip = 192.0.2.41";
    consoleCommands(session).searchTheLog(query);
    const state = session.store.get();
    expect(state.queryText).toBe(query);
    expect(state.activeQuery).toBe(query);
    expect(state.consoleTab).toBe("events");
    expect(state.consoleExpanded).toBe(true);
    expect(session.transport.searchLogs).toHaveBeenCalledWith(query);
    stop();
  });
});
