import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { ConnectionMode } from "../api/transport";
import { initialConsoleState } from "../state/consoleState";
import { createStore } from "../state/store";
import { fakeAnalyticsPage } from "../testing/analyticsPage";
import { startBrowserAnalytics } from "./startBrowserAnalytics";

const SETTINGS = { key: "vtpub_" + "0123456789abcdef".repeat(3), endpoint: "/api/collect" };

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function setUp(mode: ConnectionMode, settings = SETTINGS) {
  const session = { mode, store: createStore(initialConsoleState(null)) };
  const page = fakeAnalyticsPage();
  const client = startBrowserAnalytics(session, page, settings);
  return { session, page, client };
}

describe("the console's usage analytics", () => {
  it("counts each console view as a page view: rack, events, response, rack", async () => {
    const { session, page } = setUp("browser");
    session.store.update({ consoleExpanded: true });
    session.store.update({ consoleTab: "response" });
    session.store.update({ consoleExpanded: false });
    await vi.advanceTimersByTimeAsync(5000);

    expect(page.sent.map((batch) => batch.url)).toEqual(["http://127.0.0.1:7430/api/collect"]);
    const views = page.sentEvents().filter((event) => event.event === "page_view");
    expect(views.map((event) => event.path)).toEqual(["/rack", "/events", "/response", "/rack"]);
  });

  it.each<[string, ConnectionMode, typeof SETTINGS]>([
    ["inside the desktop window", "shell", SETTINGS],
    ["in a build without a key", "browser", { ...SETTINGS, key: "" }],
    ["in a build without an endpoint", "browser", { ...SETTINGS, endpoint: "" }],
  ])("records and sends nothing %s", async (_, mode, settings) => {
    const { session, page, client } = setUp(mode, settings);
    expect(client).toBeNull();
    session.store.update({ consoleExpanded: true });
    page.window.dispatchEvent(new Event("pagehide"));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(page.sent).toEqual([]);
    expect(page.local.items.size + page.session.items.size).toBe(0);
  });
});
