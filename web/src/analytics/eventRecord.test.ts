import { describe, expect, it } from "vitest";
import { CHROME_ON_LINUX } from "../testing/analyticsPage";
import { browserOf, buildEventRecord, deviceTypeOf, operatingSystemOf, pageFacts, referrerWithoutQuery } from "./eventRecord";

const EDGE_ON_WINDOWS =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0";
const FIREFOX_ON_MAC = "Mozilla/5.0 (Macintosh; Intel Mac OS X 14.2; rv:121.0) Gecko/20100101 Firefox/121.0";
const SAFARI_ON_IPHONE =
  "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1";
const SAFARI_ON_IPAD =
  "Mozilla/5.0 (iPad; CPU OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1";
const CHROME_ON_ANDROID =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36";
const ANDROID_TABLET = "Mozilla/5.0 (Linux; Android 13; SM-X200 Tablet) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/119.0 Safari/537.36";
const CURL = "curl/7.88.1";

describe("what the user-agent text says", () => {
  it.each([
    [CHROME_ON_LINUX, "desktop", "Chrome", "Linux"],
    [EDGE_ON_WINDOWS, "desktop", "Edge", "Windows"],
    [FIREFOX_ON_MAC, "desktop", "Firefox", "macOS"],
    [SAFARI_ON_IPHONE, "mobile", "Safari", "iOS"],
    [SAFARI_ON_IPAD, "tablet", "Safari", "iOS"],
    [CHROME_ON_ANDROID, "mobile", "Chrome", "Android"],
    [ANDROID_TABLET, "tablet", "Chrome", "Android"],
    [CURL, "desktop", "Other", "Other"],
  ])("%s is %s, %s, %s", (userAgent, device, browser, system) => {
    expect([deviceTypeOf(userAgent), browserOf(userAgent), operatingSystemOf(userAgent)]).toEqual([device, browser, system]);
  });
});

describe("the referrer", () => {
  it.each([
    ["https://example.org/docs/page?token=abc#part", "https://example.org/docs/page"],
    ["", ""],
    ["not an address", ""],
  ])("%j becomes %j", (referrer, expected) => {
    expect(referrerWithoutQuery(referrer)).toBe(expected);
  });
});

describe("an event record", () => {
  const input = {
    id: "e-1",
    name: "page_view",
    properties: { hostname: "127.0.0.1", password: "hunter2" },
    sessionId: "v-1",
    anonymousId: "a-1",
    path: "/rack",
    now: Date.UTC(2025, 0, 2, 3, 4, 5, 67),
  };
  const facts = pageFacts(CHROME_ON_LINUX, "");

  it("has every key in order, leaves out the user id and the version, and cleans the properties", () => {
    const json = JSON.stringify(buildEventRecord(input, facts));
    expect(json).toBe(
      '{"id":"e-1","event":"page_view","sessionId":"v-1","anonymousId":"a-1",' +
        '"timestamp":"2025-01-02T03:04:05.067Z","properties":{"hostname":"127.0.0.1"},"path":"/rack",' +
        '"referrer":"","deviceType":"desktop","browser":"Chrome","operatingSystem":"Linux"}',
    );
  });

  it.each([
    [1234.5, 1234.5],
    [0, 0],
    [90_000_000, 86_400_000],
    [-1, undefined],
    [Number.NaN, undefined],
    [Number.POSITIVE_INFINITY, undefined],
    [undefined, undefined],
  ])("a duration of %s gives durationMs %s", (durationMs, expected) => {
    expect(buildEventRecord({ ...input, durationMs }, facts).durationMs).toBe(expected);
  });

  it("cuts the event name to 120 characters and writes a configured version", () => {
    const record = buildEventRecord({ ...input, name: "n".repeat(130) }, { ...facts, version: "1.2.0" });
    expect(record.event).toBe("n".repeat(120));
    expect(record.version).toBe("1.2.0");
  });
});
