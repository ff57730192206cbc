import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { fakeAnalyticsPage, type FakeAnalyticsPage } from "../testing/analyticsPage";
import type { UsageAnalyticsConfig } from "./analyticsConfig";
import { createUsageAnalytics } from "./usageAnalytics";

const KEY = "vtpub_" + "0123456789abcdef".repeat(3);
const ENDPOINT = "http://127.0.0.1:7430/api/collect";
const START = Date.UTC(2025, 0, 2, 3, 4, 5);

beforeEach(() => {
  vi.useFakeTimers({ now: START });
});
afterEach(() => {
  vi.useRealTimers();
});

function config(overrides: Partial<UsageAnalyticsConfig> = {}): UsageAnalyticsConfig {
  return {
    projectKeyName: "vantorr",
    projectKey: KEY,
    endpoint: ENDPOINT,
    respectDoNotTrack: true,
    viewPath: () => "/rack",
    batchIntervalMs: 5000,
    // Off unless a test is about it, so counts are only the test's own events.
    automaticTracking: false,
    ...overrides,
  };
}

function started(page: FakeAnalyticsPage = fakeAnalyticsPage(), overrides: Partial<UsageAnalyticsConfig> = {}) {
  const client = createUsageAnalytics(page);
  client.start(config(overrides));
  return { client, page };
}

function recordMany(client: ReturnType<typeof started>["client"], count: number, name = "click") {
  for (let i = 0; i < count; i++) client.record(name, { n: i });
}

const names = (page: FakeAnalyticsPage) => page.sentEvents().map((event) => event.event);

describe("batching", () => {
  it("sends what is waiting once the 5-second interval has passed, as one request", async () => {
    const { client, page } = started();
    recordMany(client, 3);
    await vi.advanceTimersByTimeAsync(4999);
    expect(page.sent).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);

    expect(page.sent).toHaveLength(1);
    const [batch] = page.sent;
    expect(batch!.url).toBe(ENDPOINT);
    expect(batch!.via).toBe("request");
    expect(batch!.init).toMatchObject({
      method: "POST",
      headers: { "Content-Type": "text/plain;charset=UTF-8" },
      keepalive: true,
      credentials: "same-origin",
    });
    expect(batch!.body.projectKey).toBe("vantorr");
    expect(batch!.body.key).toBe(KEY);
    expect(names(page)).toEqual(["session_start", "click", "click", "click"]);
    expect(client.queuedEventCount()).toBe(0);
  });

  it("does not restart the interval for every event", async () => {
    const { client, page } = started();
    client.record("a");
    await vi.advanceTimersByTimeAsync(4000);
    client.record("b");
    await vi.advanceTimersByTimeAsync(1000);
    expect(names(page)).toEqual(["session_start", "a", "b"]);
  });

  it("sends a full batch of 20 at once; while it is on its way the rest waits for its answer, then a second", async () => {
    const { client, page } = started();
    recordMany(client, 19); // with "session_start", 20 events
    expect(page.sent).toHaveLength(1);
    expect(page.sent[0]!.body.events).toHaveLength(20);

    recordMany(client, 25); // a full batch again, but one request at a time
    expect(page.sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(999);
    expect(page.sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(page.sent.map((batch) => batch.body.events.length)).toEqual([20, 20, 5]);
  });

  it("never queues an event over 16,000 bytes", () => {
    const { client } = started();
    client.record("small");
    client.record("huge", { text: "a".repeat(2048), more: Array.from({ length: 10 }, () => "b".repeat(2048)) });
    expect(client.queuedEventCount()).toBe(2); // "session_start" and "small"
  });

  it("keeps at most 200 events, dropping the oldest", async () => {
    const page = fakeAnalyticsPage();
    page.answers = Array.from({ length: 20 }, () => 503);
    const { client } = started(page);
    client.record("first");
    await vi.advanceTimersByTimeAsync(5000); // fails: backing off now
    recordMany(client, 250);
    expect(client.queuedEventCount()).toBe(200);
    await vi.advanceTimersByTimeAsync(2000);
    expect(page.sent.at(-1)!.body.events.map((event) => event.event)).not.toContain("first");
  });
});

describe("back-off", () => {
  it("retries a 429 after 2 s, then 4 s, and sends on at the normal pace once it succeeds", async () => {
    const page = fakeAnalyticsPage();
    page.answers = [429, 429, 200];
    const { client } = started(page);
    client.record("a");
    await vi.advanceTimersByTimeAsync(5000);
    expect(page.sent).toHaveLength(1);

    await vi.advanceTimersByTimeAsync(1999);
    expect(page.sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.sent).toHaveLength(2);

    await vi.advanceTimersByTimeAsync(3999);
    expect(page.sent).toHaveLength(2);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.sent).toHaveLength(3);
    // The same two events every time, then nothing left to send.
    expect(page.sent.map((batch) => batch.body.events.map((event) => event.id))).toEqual([
      page.sent[0]!.body.events.map((event) => event.id),
      page.sent[0]!.body.events.map((event) => event.id),
      page.sent[0]!.body.events.map((event) => event.id),
    ]);
    await vi.advanceTimersByTimeAsync(120_000);
    expect(page.sent).toHaveLength(3);
  });

  it.each([
    ["a 500 answer", [500]],
    ["a network failure", ["network failure" as const]],
  ])("treats %s like a 429", async (_, answers) => {
    const page = fakeAnalyticsPage();
    page.answers = [...answers];
    const { client } = started(page);
    client.record("a");
    await vi.advanceTimersByTimeAsync(5000 + 2000);
    expect(page.sent).toHaveLength(2);
  });

  it("gives up on a request after 8 s and retries it 2 s later", async () => {
    const page = fakeAnalyticsPage();
    page.answers = ["no answer"];
    const { client } = started(page);
    client.record("a");
    await vi.advanceTimersByTimeAsync(5000 + 8000 + 1999);
    expect(page.sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.sent).toHaveLength(2);
  });

  it("waits up to 60 s between retries, however often the endpoint fails", async () => {
    const page = fakeAnalyticsPage();
    page.answers = Array.from({ length: 10 }, () => 503);
    const { client } = started(page);
    client.record("a");
    const sentAt: number[] = [];
    for (let second = 0; second < 250; second++) {
      const before = page.sent.length;
      await vi.advanceTimersByTimeAsync(1000);
      if (page.sent.length > before) sentAt.push(Date.now() - START);
    }
    const gaps = sentAt.slice(1).map((at, i) => (at - sentAt[i]!) / 1000);
    expect(gaps).toEqual([2, 4, 8, 16, 32, 60, 60, 60]);
  });

  it("drops a batch the endpoint refuses with a 400 and does not retry it", async () => {
    const page = fakeAnalyticsPage();
    page.answers = [400];
    const { client } = started(page);
    client.record("rejected");
    await vi.advanceTimersByTimeAsync(5000);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(page.sent).toHaveLength(1);

    client.record("later");
    await vi.advanceTimersByTimeAsync(5000);
    expect(page.sent[1]!.body.events.map((event) => event.event)).toEqual(["later"]);
  });

  it("holds a full batch back while the endpoint is failing: one request per retry, not one per event", async () => {
    const page = fakeAnalyticsPage();
    page.answers = [503, 503];
    const { client } = started(page);
    client.record("a");
    await vi.advanceTimersByTimeAsync(5000);
    expect(page.sent).toHaveLength(1);

    recordMany(client, 60);
    await vi.advanceTimersByTimeAsync(1999);
    expect(page.sent).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(page.sent).toHaveLength(2);
    // The retry failed too; the next one is 4 s later, still regardless of the queue.
    recordMany(client, 20);
    await vi.advanceTimersByTimeAsync(3999);
    expect(page.sent).toHaveLength(2);
  });
});

describe("visits", () => {
  it("starts a visit with a session_start just before the first event, stored for the tab", () => {
    const { client, page } = started();
    client.record("a");
    client.sendNow("beacon");
    const [start, a] = page.sentEvents();
    expect([start!.event, a!.event]).toEqual(["session_start", "a"]);
    expect(a!.sessionId).toBe(start!.sessionId);
    expect(JSON.parse(page.session.getItem("qv_session_vantorr")!)).toEqual({ id: a!.sessionId, at: START });
  });

  it("starts a new visit after 31 minutes without events", async () => {
    const { client, page } = started();
    client.record("a");
    await vi.advanceTimersByTimeAsync(31 * 60_000);
    client.record("b");
    client.sendNow("beacon");
    const events = page.sentEvents();
    expect(events.map((event) => event.event)).toEqual(["session_start", "a", "session_start", "b"]);
    expect(events[2]!.sessionId).not.toBe(events[0]!.sessionId);
    expect(events[3]!.sessionId).toBe(events[2]!.sessionId);
    expect(events[2]!.timestamp).toBe(events[3]!.timestamp);
  });

  it("carries on a visit the tab stored less than 30 minutes ago", () => {
    const page = fakeAnalyticsPage();
    page.session.setItem("qv_session_vantorr", JSON.stringify({ id: "earlier-visit", at: START - 29 * 60_000 }));
    const { client } = started(page);
    client.record("a");
    client.sendNow("beacon");
    expect(page.sentEvents().map((event) => [event.event, event.sessionId])).toEqual([["a", "earlier-visit"]]);
  });

  it("keeps the anonymous id of local storage", () => {
    const page = fakeAnalyticsPage();
    page.local.setItem("qv_anon_vantorr", "known-browser");
    const { client } = started(page);
    client.record("a");
    client.sendNow("beacon");
    expect(page.sentEvents().every((event) => event.anonymousId === "known-browser")).toBe(true);
  });
});

describe("leaving the page", () => {
  it("sends everything waiting by beacon when the page is hidden, as text", () => {
    const { client, page } = started();
    recordMany(client, 5);
    page.visibility = "hidden";
    client.sendNow("beacon");
    expect(page.sent.map((batch) => [batch.via, batch.type, batch.body.events.length])).toEqual([
      ["beacon", "text/plain;charset=UTF-8", 6],
    ]);
    expect(client.queuedEventCount()).toBe(0);
  });

  it("sends session_end behind a full queue, in as many beacons as it takes", async () => {
    const page = fakeAnalyticsPage();
    page.answers = Array.from({ length: 5 }, () => 503);
    const { client } = started(page, { automaticTracking: true });
    recordMany(client, 60);
    await vi.advanceTimersByTimeAsync(5000); // a failing endpoint: everything is still queued
    page.window.dispatchEvent(new Event("pagehide"));

    const beacons = page.sent.filter((batch) => batch.via === "beacon");
    expect(beacons.map((batch) => batch.body.events.length)).toEqual([20, 20, 20, 3]);
    expect(beacons.at(-1)!.body.events.at(-1)!.event).toBe("session_end");
    expect(client.queuedEventCount()).toBe(0);
  });

  it("does not send twice what a request is already carrying", async () => {
    const page = fakeAnalyticsPage();
    page.answers = ["no answer"];
    const { client } = started(page);
    recordMany(client, 24); // 25 with "session_start": 20 go by request at once
    client.sendNow("beacon");
    const [request, beacon] = page.sent;
    const ids = (batch: typeof request) => batch!.body.events.map((event) => event.id);
    expect(ids(request)).toHaveLength(20);
    expect(ids(beacon)).toHaveLength(5);
    expect(ids(beacon).filter((id) => ids(request).includes(id))).toEqual([]);
  });

  it("falls back to a request when the browser refuses the beacon", async () => {
    const page = fakeAnalyticsPage();
    page.acceptBeacons = false;
    const { client } = started(page);
    client.record("a");
    client.sendNow("beacon");
    expect(page.sent.map((batch) => batch.via)).toEqual(["request"]);
    await vi.advanceTimersByTimeAsync(0);
    expect(client.queuedEventCount()).toBe(0);
  });
});

describe("when nothing is recorded", () => {
  it("records nothing when the browser asks not to be tracked", async () => {
    const page = fakeAnalyticsPage();
    page.doNotTrackValue = "1";
    const { client } = started(page, { automaticTracking: true });
    client.record("a");
    client.sendNow("beacon");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(page.sent).toEqual([]);
    expect(page.local.items.size + page.session.items.size).toBe(0);
  });

  it("records nothing without a key", () => {
    const { client } = started(undefined, { projectKey: "" });
    client.record("a");
    expect(client.queuedEventCount()).toBe(0);
  });

  it("sends nothing after stop, and forgets what was waiting", async () => {
    const { client, page } = started();
    recordMany(client, 3);
    client.stop();
    client.record("after");
    client.sendNow("beacon");
    await vi.advanceTimersByTimeAsync(60_000);
    expect(page.sent).toEqual([]);
    expect(client.queuedEventCount()).toBe(0);
  });

  it("never lets a failing storage reach the page", () => {
    const page = fakeAnalyticsPage();
    page.session.setItem = () => {
      throw new DOMException("quota", "QuotaExceededError");
    };
    const { client } = started(page);
    expect(() => client.record("a")).not.toThrow();
  });
});

describe("what an event carries", () => {
  it("records a page view with the host, the screen, the campaign fields of the address and the view path", () => {
    const page = fakeAnalyticsPage({ href: `http://127.0.0.1:7430/?utm_source=${"s".repeat(130)}&utm_term=ops&other=1` });
    const { client } = started(page, { viewPath: () => "/events" });
    client.pageView();
    client.sendNow("beacon");
    const view = page.sentEvents().find((event) => event.event === "page_view")!;
    expect(view.path).toBe("/events");
    expect(view.properties).toEqual({
      hostname: "127.0.0.1",
      screen_width: 1920,
      screen_height: 1080,
      utm_source: "s".repeat(120),
      utm_term: "ops",
    });
  });

  it("records an error's name, message and stack, the stack cut to 2,048 characters, with cleaned properties", async () => {
    const { client, page } = started(undefined, { automaticTracking: true });
    const error = new RangeError("out of range");
    error.stack = "x".repeat(5000);
    page.window.dispatchEvent(Object.assign(new Event("error"), { error }));
    client.record("custom", { token: "secret", detail: "kept" });
    client.sendNow("beacon");
    const events = page.sentEvents();
    expect(events.find((event) => event.event === "error")!.properties).toEqual({
      name: "RangeError",
      message: "out of range",
      stack: "x".repeat(2048),
    });
    expect(events.find((event) => event.event === "custom")!.properties).toEqual({ detail: "kept" });
  });
});
