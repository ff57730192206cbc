import { describe, expect, it } from "vitest";
import { makeAlert, makeReport, makeServer, makeWorld } from "../testing/world";
import { latestOpenAlert, latestOpenThreat, onlineCount, openAlerts, selectedServer, shownReport } from "./derived";

describe("derived values", () => {
  it("lists open alerts in world order and picks the last as the latest", () => {
    const world = makeWorld({
      alerts: [makeAlert({ id: 1 }), makeAlert({ id: 2, resolved: true }), makeAlert({ id: 3 })],
    });
    expect(openAlerts(world).map((alert) => alert.id)).toEqual([1, 3]);
    expect(latestOpenAlert(world)?.id).toBe(3);
    expect(latestOpenAlert(makeWorld())).toBeNull();
  });

  it("counts servers online: deployed, not isolated, maintenance over", () => {
    const world = makeWorld({
      tick: 100,
      servers: [
        makeServer({ id: "WEB-01" }),
        makeServer({ id: "WEB-02", maintenance_until: 100 }),
        makeServer({ id: "WEB-03", maintenance_until: 101, maintenance_kind: "patch" }),
        makeServer({ id: "WEB-04", isolated: true }),
        makeServer({ id: "DB-01", deployed: false }),
      ],
    });
    expect(onlineCount(world)).toBe(2);
  });

  it.each([
    ["the selected server", "DB-01", "DB-01"],
    ["the first server when the selection is gone", "STORE-09", "WEB-01"],
  ])("selects %s", (_why, selectedHost, expected) => {
    const world = makeWorld({ servers: [makeServer(), makeServer({ id: "DB-01" })] });
    expect(selectedServer(world, { selectedHost })?.id).toBe(expected);
  });

  it.each([
    ["the chosen report", 1, 1],
    ["the newest report when none is chosen", null, 2],
    ["the newest report when the chosen one is gone", 7, 2],
  ])("shows %s", (_why, selectedReportId, expected) => {
    const world = makeWorld({ reports: [makeReport({ id: 1 }), makeReport({ id: 2 })] });
    expect(shownReport(world, { selectedReportId })?.id).toBe(expected);
  });
});

describe("threats and detections", () => {
  const advisory = makeAlert({ id: 7, host: "WEB-01", source_ip: "127.0.0.1", title: "Security update available" });
  const burst = makeAlert({ id: 8, host: "DB-01", title: "Authentication burst" });
  const world = makeWorld({
    alerts: [advisory, burst],
    alert_notices: [
      { alert_id: 7, kind: "threat", host: "WEB-01", answer: { label: "Patch WEB-01", action: { type: "patch", host: "WEB-01" } } },
      { alert_id: 8, kind: "detection", host: "DB-01", answer: null },
    ],
  });

  it("never counts a threat as a detection, nor investigates one", () => {
    expect(openAlerts(world).map((alert) => alert.id)).toEqual([8]);
    expect(latestOpenAlert(world)?.id).toBe(8);
  });

  it("gives the newest open threat with the answer the core names", () => {
    expect(latestOpenThreat(world)).toEqual({
      alert: advisory,
      answer: { label: "Patch WEB-01", action: { type: "patch", host: "WEB-01" } },
    });
    expect(latestOpenThreat({ ...world, alerts: [{ ...advisory, resolved: true }, burst] })).toBeNull();
  });
});
