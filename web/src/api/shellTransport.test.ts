import { describe, expect, it, vi } from "vitest";
import { makeWorld } from "../testing/world";
import { connect } from "./connect";
import type { VantorrShell } from "./shell";
import { createShellTransport } from "./shellTransport";

function shellAnswering(answer: (command: string) => Promise<unknown>) {
  return { invoke: vi.fn<VantorrShell["invoke"]>(answer) };
}

describe("shell transport", () => {
  const world = makeWorld({ tick: 42 });

  it("calls the commands with their arguments", async () => {
    const shell = shellAnswering(async (command) => (command === "search_logs" ? [] : world));
    const transport = createShellTransport(shell);
    expect(await transport.fetchWorld()).toEqual({ ok: true, value: world });
    expect(await transport.sendAction({ type: "pause" })).toEqual({ ok: true, value: world });
    expect(await transport.searchLogs("host = WEB-01")).toEqual({ ok: true, value: [] });
    expect(await transport.startNewRun({ ruleset: "classic", pace: "standard" })).toEqual({ ok: true, value: world });
    expect(shell.invoke.mock.calls).toEqual([
      ["get_world"],
      ["act", { action: { type: "pause" } }],
      ["search_logs", { query: "host = WEB-01" }],
      ["new_run", { ruleset: "classic", pace: "standard" }],
    ]);
  });

  it.each([
    ["the core's plain failure text is shown as it comes", "Autosave failed: disk full", "Autosave failed: disk full"],
    ["an error object gives its message", new Error("unknown command"), "unknown command"],
  ])("%s", async (_why, rejection, expected) => {
    const transport = createShellTransport(shellAnswering(() => Promise.reject(rejection)));
    expect(await transport.sendAction({ type: "segment" })).toEqual({ ok: false, error: expected });
  });

  it("refuses replies of the wrong shape instead of handing them to the views", async () => {
    const transport = createShellTransport(shellAnswering(async () => "not a world"));
    expect(await transport.fetchWorld()).toEqual({ ok: false, error: "The simulation sent an unreadable world: not an object" });
    expect(await transport.searchLogs("x")).toEqual({
      ok: false,
      error: "The simulation sent unreadable search results",
    });
  });
});

describe("connect", () => {
  it.each([
    ["an injected shell object", { invoke: async () => null }, "shell"],
    ["no shell object", undefined, "browser"],
    ["an object without invoke", {}, "browser"],
  ])("with %s runs in %s mode", (_why, injected, mode) => {
    const page = { vantorr: injected, fetch: vi.fn(), addEventListener: vi.fn() } as unknown as Window;
    expect(connect(page).mode).toBe(mode);
  });

  it("in a browser says the page leaves when it is hidden for good; in the shell says nothing", () => {
    for (const injected of [undefined, { invoke: async () => null }]) {
      const listeners = new Map<string, () => void>();
      const fetchFn = vi.fn(async () => new Response("true"));
      const page = {
        vantorr: injected,
        fetch: fetchFn,
        addEventListener: (type: string, listener: () => void) => listeners.set(type, listener),
      } as unknown as Window;
      connect(page);
      listeners.get("pagehide")?.();
      const leaves = fetchFn.mock.calls.filter((call: unknown[]) => call[0] === "/api/leave");
      expect(leaves).toHaveLength(injected ? 0 : 1);
    }
  });
});
