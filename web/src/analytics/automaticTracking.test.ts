import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { fakeAnalyticsPage, type FakeAnalyticsPage } from "../testing/analyticsPage";
import { createUsageAnalytics } from "./usageAnalytics";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

/** A client on a page whose view path is its address's path, as on a routed site. */
function trackedPage() {
  const page = fakeAnalyticsPage();
  const originalPush = page.history.pushState;
  const client = createUsageAnalytics(page);
  client.start({
    projectKeyName: "vantorr",
    projectKey: "vtpub_" + "0".repeat(48),
    endpoint: "http://127.0.0.1:7430/api/collect",
    respectDoNotTrack: true,
    viewPath: () => page.address().pathname,
    batchIntervalMs: 5000,
    automaticTracking: true,
  });
  return { page, client, originalPush };
}

function recorded(page: FakeAnalyticsPage, client: ReturnType<typeof createUsageAnalytics>) {
  client.sendNow("beacon");
  return page.sentEvents().filter((event) => event.event !== "session_start");
}

describe("automatic tracking", () => {
  it("records a page view at start and whenever the history moves to another path", () => {
    const { page, client } = trackedPage();
    page.history.pushState(null, "", "/events");
    page.history.replaceState(null, "", "/events?sort=tick"); // same path: no new view
    page.history.pushState(null, "", "/reports");
    page.window.dispatchEvent(new Event("popstate"));
    expect(recorded(page, client).map((event) => [event.event, event.path])).toEqual([
      ["page_view", "/"],
      ["page_view", "/events"],
      ["page_view", "/reports"],
    ]);
  });

  it("re-checks the path on back, forward and fragment changes", () => {
    const { page, client } = trackedPage();
    page.history.pushState(null, "", "/events");
    // The address moves without the hooked methods, as the browser's own navigation does.
    (page as { address: () => URL }).address = () => new URL("http://127.0.0.1:7430/rack");
    page.window.dispatchEvent(new Event("popstate"));
    (page as { address: () => URL }).address = () => new URL("http://127.0.0.1:7430/guide#top");
    page.window.dispatchEvent(new Event("hashchange"));
    expect(recorded(page, client).map((event) => event.path)).toEqual(["/", "/events", "/rack", "/guide"]);
  });

  it("registers the four web metrics and the load time after 2 s, each as a performance event", async () => {
    const { page, client } = trackedPage();
    page.loadEnd = 412.5;
    await vi.advanceTimersByTimeAsync(1999);
    expect(page.metricReporters).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.metricReporters).toHaveLength(1);

    page.metricReporters[0]!({ name: "LCP", value: 830.2, id: "v5-1" });
    page.metricReporters[0]!({ name: "CLS", value: 0.01, id: "v5-2" });
    const performance = recorded(page, client).filter((event) => event.event === "performance");
    expect(performance.map((event) => [event.properties, event.durationMs])).toEqual([
      [{ metric: "page_load", value: 412.5 }, 412.5],
      [{ metric: "LCP", value: 830.2, metric_id: "v5-1" }, 830.2],
      [{ metric: "CLS", value: 0.01, metric_id: "v5-2" }, 0.01],
    ]);
  });

  it("records no load time while the load event has not ended", async () => {
    const { page, client } = trackedPage();
    await vi.advanceTimersByTimeAsync(2000);
    expect(recorded(page, client).map((event) => event.event)).toEqual(["page_view"]);
  });

  it.each([
    ["an uncaught error with its error object", Object.assign(new Event("error"), { error: new TypeError("bad") }), "TypeError", "bad"],
    ["a rejection with an error", Object.assign(new Event("unhandledrejection"), { reason: new Error("lost") }), "Error", "lost"],
    ["a rejection with anything else", Object.assign(new Event("unhandledrejection"), { reason: 42 }), "Error", "Unhandled promise rejection"],
  ])("records %s as an error event", (_, event, name, message) => {
    const { page, client } = trackedPage();
    page.window.dispatchEvent(event);
    const error = recorded(page, client).find((recorded) => recorded.event === "error");
    expect(error?.properties).toMatchObject({ name, message });
  });

  it("ignores an uncaught error that carries no error object", () => {
    const { page, client } = trackedPage();
    page.window.dispatchEvent(Object.assign(new Event("error"), { error: null, message: "Script error." }));
    expect(recorded(page, client).map((event) => event.event)).toEqual(["page_view"]);
  });

  it("sends by beacon when the page becomes hidden, not when it becomes visible", () => {
    const { page } = trackedPage();
    page.visibility = "visible";
    page.document.dispatchEvent(new Event("visibilitychange"));
    expect(page.sent).toHaveLength(0);
    page.visibility = "hidden";
    page.document.dispatchEvent(new Event("visibilitychange"));
    expect(page.sent.map((batch) => batch.via)).toEqual(["beacon"]);
  });

  it("takes every hook away on stop", async () => {
    const { page, client, originalPush } = trackedPage();
    client.stop();
    expect(page.history.pushState).toBe(originalPush);
    page.history.pushState(null, "", "/events");
    page.window.dispatchEvent(Object.assign(new Event("error"), { error: new Error("after stop") }));
    page.window.dispatchEvent(new Event("pagehide"));
    await vi.advanceTimersByTimeAsync(10_000);
    expect(page.metricReporters).toHaveLength(0);
    expect(page.sent).toHaveLength(0);
  });
});
