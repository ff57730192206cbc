import { describe, expect, it } from "vitest";
import type { IncidentReport, SecurityEvent, ShownReport, WorldView } from "../api/types";
import { makeReport } from "../testing/world";
import { dataLossAlarm } from "./dataLossAlarm";

const transfer: SecurityEvent = {
  id: 40,
  tick: 120,
  event: "DATA_TRANSFER",
  host: "WEB-01",
  source_ip: "WEB-01",
  destination: "203.0.113.77",
  user: "deploy",
  message: "24 MB outbound transfer to unfamiliar external destination",
};

const report = (fields: Partial<IncidentReport>): ShownReport => makeReport({ closed_tick: 130, ...fields });

const world = (reports: ShownReport[]) => ({ reports }) as unknown as WorldView;

describe("dataLossAlarm", () => {
  const cases: { name: string; before: ShownReport[] | null; after: ShownReport[]; alarm: string }[] = [
    { name: "first world of a session", before: null, after: [report({ outcome: "Data transferred", data_lost_mb: 24 })], alarm: "" },
    { name: "a clean containment", before: [], after: [report({})], alarm: "" },
    {
      name: "a new transferred report",
      before: [],
      after: [report({ outcome: "Data transferred", data_lost_mb: 24, timeline: [transfer] })],
      alarm: "Data left the network: 24 MB from WEB-01 to 203.0.113.77 (incident 1).",
    },
    {
      name: "a contained report whose loss grew",
      before: [report({ outcome: "Data transferred", data_lost_mb: 24, timeline: [transfer] })],
      after: [report({ data_lost_mb: 48, timeline: [transfer, { ...transfer, id: 41, host: "WEB-02" }] })],
      alarm: "Data left the network: 24 MB from WEB-01, WEB-02 to 203.0.113.77 (incident 1).",
    },
    {
      name: "the same report again",
      before: [report({ data_lost_mb: 24, timeline: [transfer] })],
      after: [report({ data_lost_mb: 24, timeline: [transfer] })],
      alarm: "",
    },
  ];
  for (const c of cases) {
    it(c.name, () => {
      expect(dataLossAlarm(c.before === null ? null : world(c.before), world(c.after))).toBe(c.alarm);
    });
  }
});
