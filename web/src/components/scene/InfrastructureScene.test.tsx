// @vitest-environment jsdom
import { fireEvent, screen } from "@testing-library/preact";
import { RACK_SLOTS } from "@core/contract";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderConsole } from "../../testing/renderConsole";
import { makeAlert, makeReport, makeServer, makeWorld } from "../../testing/world";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const fullRack = Array.from({ length: RACK_SLOTS }, (_, index) => makeServer({ id: `WEB-${String(index + 1).padStart(2, "0")}`, traffic: 10 }));

describe("infrastructure scene", () => {
  it.each([
    ["one server, no rules, flat", makeWorld(), `1 / ${RACK_SLOTS} slots`, "0 blocked sources", "FLAT NETWORK", "BASIC FIREWALL"],
    [
      "a full rack behind two rules, segmented",
      makeWorld({ servers: fullRack, network: { segmented: true, rules: [{ source: "192.0.2.1", destination: "any", service: "any", action: "deny" }, { source: "192.0.2.2", destination: "any", service: "any", action: "deny" }] } }),
      `${RACK_SLOTS} / ${RACK_SLOTS} slots`,
      "2 blocked sources",
      "DMZ / INTERNAL · ADMIN PATH DENIED",
      "SEGMENTED",
    ],
  ])("%s", async (_why, world, slots, rules, zone, firewall) => {
    const { container } = await renderConsole(world);
    expect(container.querySelector(".rack-floor-label")?.textContent).toBe(zone + slots);
    expect(container.querySelector(".perimeter-label")?.textContent).toBe(rules);
    expect(container.querySelector(".firewall-kind")?.textContent).toBe(firewall);
    expect(container.querySelectorAll(".rack-item")).toHaveLength(world.servers.length);
    // The empty slot stays, also on a full rack.
    expect(screen.getByRole("button", { name: "Provision a new server" })).toBeDefined();
  });

  it.each([
    ["an open alert", makeWorld({ alerts: [makeAlert({ host: "WEB-01", title: "Authentication burst" })] }), "scene-note alert-note", "SUSPICIOUS ACTIVITYWEB-01Authentication burst. Follow the evidence before you act.Investigate"],
    [
      "an open threat: its own notice and its answer, never an intrusion",
      makeWorld({
        alerts: [makeAlert({ host: "WEB-01", source_ip: "127.0.0.1", title: "Security update available", detail: "Patch the host." })],
        alert_notices: [{ alert_id: 1, kind: "threat", host: "WEB-01", answer: { label: "Patch WEB-01", action: { type: "patch", host: "WEB-01" } } }],
      }),
      "scene-note threat-note",
      "THREAT NOTICEWEB-01Security update available. Patch the host.Patch WEB-01",
    ],
    ["no alert, no report", makeWorld(), "scene-note", "ON WATCHLet it hum.Your services earn while you work. We\u2019ll flag unusual activity here.40 requests / sec"],
    ["no alert after a report", makeWorld({ reports: [makeReport()] }), "scene-note", "ON WATCHRoom to breathe.Review the incident, recover your services, and build a more resilient network.40 requests / sec"],
  ])("the scene note with %s", async (_why, world, classes, text) => {
    const { container } = await renderConsole(world);
    const note = container.querySelector(".scene-note");
    expect(note?.className).toBe(classes);
    expect(note?.textContent).toBe(text);
  });

  it("a rack tile selects its server and opens the Response tab", async () => {
    const world = makeWorld({ servers: [makeServer(), makeServer({ id: "DB-01", kind: "database" })] });
    const { session } = await renderConsole(world);
    fireEvent.click(screen.getByRole("button", { name: "Inspect DB-01" }));
    expect(session.store.get()).toMatchObject({ selectedHost: "DB-01", consoleExpanded: true, consoleTab: "response" });
    expect(document.querySelector(".rack-item.selected")?.getAttribute("aria-label")).toBe("Inspect DB-01");
  });
});

describe("console bar, tabs and footer", () => {
  it("counts open alerts, summarises the newest and opens on the Event stream", async () => {
    const alerts = [makeAlert({ id: 1, host: "DB-01", title: "Old" }), makeAlert({ id: 2, title: "Authentication burst" })];
    const { container } = await renderConsole(makeWorld({ alerts, events: [], reports: [] }));
    expect(container.querySelector(".count")?.className).toBe("count warn");
    expect(container.querySelector(".count")?.textContent).toBe("2");
    expect(container.querySelector(".console-summary")?.textContent).toBe("Authentication burst on WEB-01");

    fireEvent.click(screen.getByRole("button", { name: /Security console/ }));
    const tabs = container.querySelector(".console-tabs")?.textContent;
    // The event count always shows; the report count only from one report on.
    expect(tabs).toBe("Event stream0ResponseIncident reviewSOC / 01");
    expect(container.querySelector(".console-tab.selected")?.textContent).toBe("Event stream0");
  });

  it("the footer reads services online, the network and the paused clock", async () => {
    const servers = [makeServer(), makeServer({ id: "WEB-02", isolated: true }), makeServer({ id: "DB-01", deployed: false })];
    const { container } = await renderConsole(makeWorld({ tick: 3725, paused: true, servers }));
    expect(container.querySelector(".footer")?.textContent).toBe(
      "1/3 services online·Flat networkSQLite autosave·01:02:05PAUSED",
    );
    expect(container.querySelector("main.app")?.className).toBe("app mode-bottom paused");
  });
});
