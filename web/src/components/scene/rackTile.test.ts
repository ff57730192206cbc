import { ADVISORY_ALERT_TITLE, EXPOSURE_ALERT_TITLE } from "@core/contract";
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
    const tile = rackTile(makeServer(serverFields), world, suspiciousHosts(alerts), "WEB-01");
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

  it("is not made suspicious by an escalation threat's alert", () => {
    const alerts = [makeAlert({ host: "WEB-01", title: ADVISORY_ALERT_TITLE }), makeAlert({ id: 2, host: "IDENTITY", title: EXPOSURE_ALERT_TITLE })];
    expect(suspiciousHosts(alerts)).toEqual(new Set());
  });

  it("is suspicious only for unresolved alerts on its own host, and selected by the raw selected host", () => {
    const alerts = [makeAlert({ host: "WEB-01", resolved: true }), makeAlert({ id: 2, host: "DB-01" })];
    const tile = rackTile(makeServer(), world, suspiciousHosts(alerts), "NOPE-99");
    expect(tile.suspicious).toBe(false);
    expect(tile.selected).toBe(false);
  });
});
