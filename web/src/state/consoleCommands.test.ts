import { describe, expect, it } from "vitest";
import { fakeTransport } from "../testing/transport";
import { consoleCommands, type ConsoleCommands } from "./consoleCommands";
import type { ConsoleState } from "./consoleState";
import { createConsoleSession } from "./session";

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
