import { describe, expect, it, vi } from "vitest";
import { fakeTransport } from "../testing/transport";
import { makeAlert, makeWorld } from "../testing/world";
import { collapseConsole, expandConsole, investigateLatestAlert, pivotToAlert } from "./consoleNavigation";
import type { WindowMode } from "./consoleState";
import { WINDOW_MODE_KEY } from "./pageStorage";
import { createConsoleSession } from "./session";

function sessionIn(windowMode: WindowMode) {
  const setItem = vi.fn();
  const session = createConsoleSession(fakeTransport("browser"), { getItem: () => null, setItem });
  session.store.update({ windowMode, world: makeWorld() });
  return { session, setItem };
}

describe("opening and closing the console", () => {
  it.each([
    ["collapsed", "bottom", true],
    ["right", "right", false],
    ["bottom", "bottom", false],
  ] as const)("from %s it opens in %s (stored: %s)", async (from, to, stored) => {
    const { session, setItem } = sessionIn(from);
    await expandConsole(session, "response");
    expect(session.store.get()).toMatchObject({ consoleExpanded: true, consoleTab: "response", windowMode: to });
    expect(setItem.mock.calls).toEqual(stored ? [[WINDOW_MODE_KEY, to]] : []);
  });

  it("closing from the Response tab and opening again shows the Event stream", async () => {
    const { session } = sessionIn("bottom");
    await expandConsole(session, "response");
    await collapseConsole(session);
    expect(session.store.get().consoleExpanded).toBe(false);
    await expandConsole(session);
    expect(session.store.get().consoleTab).toBe("events");
  });

  it("Investigate pivots to the newest open alert", async () => {
    const { session } = sessionIn("collapsed");
    const alerts = [
      makeAlert({ id: 1, host: "DB-01", source_ip: "203.0.113.5" }),
      makeAlert({ id: 2, host: "WEB-02", source_ip: "198.51.100.9" }),
      makeAlert({ id: 3, host: "WEB-01", resolved: true }),
    ];
    session.store.update({ world: makeWorld({ alerts }), consoleTab: "reports" });
    await investigateLatestAlert(session);
    expect(session.store.get()).toMatchObject({
      selectedHost: "WEB-02",
      blockSourceText: "198.51.100.9",
      queryText: "host = WEB-02",
      activeQuery: "host = WEB-02",
      consoleExpanded: true,
      consoleTab: "events",
      windowMode: "bottom",
    });
  });

  it("Investigate without an open alert only opens the Event stream", async () => {
    const { session } = sessionIn("bottom");
    session.store.update({ queryText: "kept", selectedHost: "DB-01" });
    await investigateLatestAlert(session);
    expect(session.store.get()).toMatchObject({ queryText: "kept", selectedHost: "DB-01", consoleExpanded: true });
  });
});

describe("an alert pivot and the block box", () => {
  // The box takes only what the core's firewall would take; anything else
  // (a host named by an alert raised from inside, a near-address) leaves it.
  it.each([
    ["192.0.2.41", "192.0.2.41"],
    ["0.0.0.0", "0.0.0.0"],
    ["255.255.255.255", "255.255.255.255"],
    ["WEB-01", "198.51.100.9"],
    ["", "198.51.100.9"],
    ["010.0.0.1", "198.51.100.9"],
    ["10.0.0.256", "198.51.100.9"],
    ["10.0.0", "198.51.100.9"],
    ["10.0.0.1.5", "198.51.100.9"],
    [" 10.0.0.1", "198.51.100.9"],
    ["1e1.0.0.1", "198.51.100.9"],
  ])("a source of %j leaves %j in the box", (source_ip, box) => {
    const { session } = sessionIn("bottom");
    session.store.update({ blockSourceText: "198.51.100.9" });
    pivotToAlert(session, { host: "DB-01", source_ip });
    expect(session.store.get()).toMatchObject({
      selectedHost: "DB-01",
      blockSourceText: box,
      activeQuery: "host = DB-01",
    });
  });

  it("Investigate on an outbound-transfer alert keeps the box as it was", async () => {
    const { session } = sessionIn("bottom");
    const alerts = [makeAlert({ host: "DB-01", source_ip: "WEB-01", title: "Unusual outbound transfer" })];
    session.store.update({ world: makeWorld({ alerts }), blockSourceText: "" });
    await investigateLatestAlert(session);
    expect(session.store.get()).toMatchObject({ selectedHost: "DB-01", blockSourceText: "" });
  });
});
