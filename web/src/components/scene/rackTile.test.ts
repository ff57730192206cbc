import { describe, expect, it } from "vitest";
import type { ServiceSpec } from "../../api/types";
import { makeAlert, makeServer, makeWorld } from "../../testing/world";
import { rackTile, rackTileClass, suspiciousHosts } from "./rackTile";

const WEB: ServiceSpec = {
  kind: "web",
  name: "Web hosting",
  prefix: "WEB",
  zone: "dmz",
  price: 60,
  revenue_per_min: 12,
  cost_per_min: 2,
  port: 443,
};

describe("rack tile", () => {
  const world = makeWorld({ tick: 100, catalog: { services: [WEB], attacks: [] } });

  it.each([
    [
      "online",
      {},
      false,
      { screenText: "SERVICE ONLINE", incomeText: "+$10", noteText: "40 req/s" },
      "rack-item selected online",
    ],
    [
      "in maintenance and isolated: maintenance wins",
      { isolated: true, maintenance_until: 112, maintenance_kind: "patch" },
      false,
      { screenText: "MAINTENANCE", incomeText: "\u2212$2", noteText: "12s left" },
      "rack-item selected isolated offline",
    ],
    [
      "suspicious and online: the full rate and its traffic",
      {},
      true,
      { screenText: "REVIEW ACTIVITY", incomeText: "+$10", noteText: "40 req/s" },
      "rack-item selected suspicious online",
    ],
    [
      "isolated",
      { isolated: true },
      true,
      { screenText: "ISOLATED", incomeText: "\u2212$2", noteText: "offline" },
      "rack-item selected isolated suspicious offline",
    ],
    [
      "undeployed",
      { deployed: false, traffic: 0 },
      false,
      { screenText: "READY TO DEPLOY", incomeText: "\u2212$2", noteText: "undeployed" },
      "rack-item selected offline",
    ],
    [
      "maintenance that ended this tick is online again",
      { maintenance_until: 100, maintenance_kind: null },
      false,
      { screenText: "SERVICE ONLINE", incomeText: "+$10", noteText: "40 req/s" },
      "rack-item selected online",
    ],
  ])("%s", (_why, serverFields, suspicious, texts, classes) => {
    const alerts = suspicious ? [makeAlert({ host: "WEB-01" })] : [];
    // What the core books for the server: its rate online, its upkeep offline.
    const online = texts.incomeText.startsWith("+");
    const earnings = [{ host: "WEB-01", revenue_per_min: online ? 12 : 0, net_per_min: online ? 10 : -2, reason: null }];
    const tile = rackTile(makeServer(serverFields), { ...world, earnings }, suspiciousHosts({ alerts, alert_notices: [] }), "WEB-01");
    expect(tile).toMatchObject(texts);
    expect(rackTileClass(tile)).toBe(classes);
  });

  it.each([
    ["escalation, unpatched web server", true, { patched: false }, "UPDATE AVAILABLE"],
    ["escalation, patched web server", true, { patched: true }, "SERVICE ONLINE"],
    ["escalation, unpatched internal server", true, { patched: false, zone: "internal" }, "SERVICE ONLINE"],
    ["classic, unpatched web server", false, { patched: false }, "SERVICE ONLINE"],
  ])("%s reads %j", (_why, escalation, serverFields, screenText) => {
    const rules = escalation ? { escalation: { ruleset_version: 1, pace: "standard" as const, breach_cost: 0, leaked_version: null, advisories: 1, leaks: 0 } } : {};
    const tile = rackTile(makeServer({ zone: "dmz", ...serverFields }), { ...world, ...rules }, new Set(), "WEB-01");
    expect(tile.screenText).toBe(screenText);
  });

  it("is not made suspicious by an alert the core marks as a threat", () => {
    const alerts = [makeAlert({ host: "WEB-01" }), makeAlert({ id: 2, host: "DB-01" })];
    const alert_notices = [
      { alert_id: 1, kind: "threat" as const, host: "WEB-01", answer: { label: "Patch WEB-01", action: { type: "patch", host: "WEB-01" } } },
      { alert_id: 2, kind: "detection" as const, host: "DB-01", answer: null },
    ];
    expect(suspiciousHosts({ alerts, alert_notices })).toEqual(new Set(["DB-01"]));
  });

  it.each([
    ["a starved internal server", 0, -3, "No web server online", "\u2212$3", "No web server online"],
    ["an internal server cut off by the account", 0, -3, "Account disabled", "\u2212$3", "Account disabled"],
    ["an earning one", 18, 15, null, "+$15", "40 req/s"],
  ])("%s shows what it earns now and why it earns nothing", (_why, revenue, net, reason, income, note) => {
    const earnings = [{ host: "DB-01", revenue_per_min: revenue, net_per_min: net, reason }];
    const tile = rackTile(makeServer({ id: "DB-01", kind: "database", zone: "internal" }), { ...world, earnings }, new Set(), "WEB-01");
    expect(tile.incomeText).toBe(income);
    expect(tile.noteText).toBe(note);
  });

  it("is suspicious only for unresolved alerts on its own host, and selected by the raw selected host", () => {
    const alerts = [makeAlert({ host: "WEB-01", resolved: true }), makeAlert({ id: 2, host: "DB-01" })];
    const tile = rackTile(makeServer(), world, suspiciousHosts({ alerts, alert_notices: [] }), "NOPE-99");
    expect(tile.suspicious).toBe(false);
    expect(tile.selected).toBe(false);
  });
});
