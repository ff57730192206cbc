import { describe, expect, it } from "vitest";
import { analyticsConfig, type PageSituation } from "./analyticsConfig";

const KEY = "vtpub_" + "0123456789abcdef".repeat(3);

function situation(overrides: Partial<PageSituation> & { endpoint?: string; key?: string; href?: string } = {}): PageSituation {
  return {
    mode: overrides.mode ?? "browser",
    address: new URL(overrides.href ?? "http://127.0.0.1:7430/"),
    settings: { key: overrides.key ?? KEY, endpoint: overrides.endpoint ?? "/api/collect" },
    viewPath: () => "/rack",
  };
}

describe("whether the page reports usage", () => {
  it("does, with the fixed settings, for a browser page with a key and an endpoint", () => {
    const config = analyticsConfig(situation({ key: `  ${KEY}\n` }));
    expect(config.ok && config.value).toMatchObject({
      projectKeyName: "vantorr",
      projectKey: KEY,
      endpoint: "http://127.0.0.1:7430/api/collect",
      respectDoNotTrack: true,
      batchIntervalMs: 5000,
      automaticTracking: true,
    });
    expect(config.ok && "version" in config.value).toBe(false);
  });

  it.each([
    ["https://collect.example.org/v1/collect", "https://collect.example.org/v1/collect"],
    [" http://127.0.0.1:9000/collect ", "http://127.0.0.1:9000/collect"],
    ["/api/collect", "http://127.0.0.1:7430/api/collect"],
  ])("accepts the endpoint %j as %s", (endpoint, expected) => {
    const config = analyticsConfig(situation({ endpoint }));
    expect(config.ok && config.value.endpoint).toBe(expected);
  });

  it.each<[string, Partial<PageSituation> & { endpoint?: string; key?: string; href?: string }, string]>([
    ["inside the desktop window", { mode: "shell" }, "inside the desktop window"],
    ["from a file", { href: "file:///opt/vantorr/index.html" }, "the page is not served over HTTP or HTTPS"],
    ["without a key", { key: "  " }, "this build has no analytics key or endpoint"],
    ["without an endpoint", { endpoint: "" }, "this build has no analytics key or endpoint"],
    ["with a relative endpoint", { endpoint: "api/collect" }, "the analytics endpoint is neither an absolute address nor a path"],
    ["with an endpoint on another host dressed as a path", { endpoint: "//collect.example.org/x" }, "the analytics endpoint is neither an absolute address nor a path"],
    ["with a backslash path that leaves the origin", { endpoint: "/\\collect.example.org/x" }, "the analytics endpoint is neither an absolute address nor a path"],
    ["with another scheme", { endpoint: "ftp://collect.example.org/x" }, "the analytics endpoint must use http or https"],
    ["with a user name", { endpoint: "https://user@collect.example.org/x" }, "the analytics endpoint must not carry a user name or password"],
    ["with a password", { endpoint: "https://:pw@collect.example.org/x" }, "the analytics endpoint must not carry a user name or password"],
  ])("does not %s", (_, overrides, reason) => {
    expect(analyticsConfig(situation(overrides))).toEqual({ ok: false, error: reason });
  });
});
