// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import type { SecurityEvent, ShownReport } from "../../api/types";
import { initialConsoleState, type ConsoleState } from "../../state/consoleState";
import { fakeCommands } from "../../testing/commands";
import { makeReport, makeWorld } from "../../testing/world";
import { ReportsPanel } from "./ReportsPanel";

function renderPanel(reports: ShownReport[], state: Partial<ConsoleState> = {}) {
  const commands = fakeCommands();
  const world = makeWorld({ reports });
  const consoleState: ConsoleState = { ...initialConsoleState(null), world, ...state };
  const view = render(<ReportsPanel world={world} state={consoleState} commands={commands} />);
  return { ...view, commands };
}

// Sets a drop-down's value and sends the "change" event a browser sends. (The
// testing library's fireEvent.change sends "input" once a compat component,
// such as the memoised event table, has rendered.)
function choose(select: HTMLElement, value: string) {
  (select as HTMLSelectElement).value = value;
  fireEvent(select, new Event("change", { bubbles: true }));
}

function text(container: Element, selector: string): string | null | undefined {
  return container.querySelector(selector)?.textContent;
}

function metrics(container: Element): [string | null, string | null][] {
  return [...container.querySelectorAll(".report-metrics > div")].map((cell) => [
    cell.querySelector("dt")!.textContent,
    cell.querySelector("dd")!.textContent,
  ]);
}

function event(id: number, tick: number): SecurityEvent {
  return {
    id,
    tick,
    event: "AUTH_LOGIN_FAILED",
    host: "WEB-01",
    source_ip: "192.0.2.7",
    destination: "WEB-01:22",
    user: "deploy",
    message: "Failed password",
  };
}

const twentyReports = Array.from({ length: 20 }, (_, index) =>
  makeReport({ id: index + 1, closed_tick: 100 * (index + 1) }),
);

describe("ReportsPanel", () => {
  it("with no reports invites the operator to the field guide", () => {
    const { container, commands } = renderPanel([]);
    expect(screen.getByRole("heading").textContent).toBe("Every incident leaves a story.");
    expect(text(container, ".empty p")).toBe("Contain an incident to reconstruct its timeline and learn what worked.");
    expect(screen.queryByRole("combobox")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Open field guide" }));
    expect(commands.openGuide).toHaveBeenCalled();
  });

  it("shows one contained report in full", () => {
    const { container } = renderPanel([
      makeReport({
        id: 3,
        closed_tick: 761,
        attacker: "Packet Rat",
        root_cause: "A weak shared password was guessed.",
        time_to_detect: 20,
        time_to_contain: 64,
        affected_hosts: ["WEB-01", "DB-01"],
        data_lost_mb: 12,
        downtime_seconds: 45,
        lost_revenue: 1_234_567_890,
        recommendations: ["Rotate the credential.", "Segment the network."],
        timeline: [event(4, 700), event(9, 760)],
      }),
    ]);
    expect(text(container, ".report-heading .eyebrow")).toBe("INCIDENT 003 · 00:12:41");
    expect(screen.getByRole("heading").textContent).toBe("A quieter network. A clearer picture.");
    const pill = container.querySelector(".report-heading .pill")!;
    expect(pill.className).toBe("pill good");
    expect(pill.textContent).toBe(" Contained");
    expect(metrics(container)).toEqual([
      ["TIME TO DETECT", "20s"],
      ["TIME TO CONTAIN", "64s"],
      ["AFFECTED HOSTS", "2"],
      ["DATA LOST", "12 MB"],
      ["DOWNTIME*", "45 host-sec"],
      ["LOST REVENUE*", "$1,234.57"],
    ]);
    expect(text(container, ".report-analysis p")).toBe("A weak shared password was guessed.");
    expect(text(container, ".report-analysis small")).toBe("Packet Rat · WEB-01, DB-01");
    const lessons = [...container.querySelectorAll(".report-analysis li")].map((item) => item.textContent);
    // Each lesson says to a screen reader whether it was acted on; the eye sees a mark.
    expect(lessons).toEqual(["Not done: Rotate the credential.", "Not done: Segment the network."]);
    expect(text(container, ".footnote")).toBe(
      "* At campaign close. Recovery downtime continues in the asset record. Containment does not remove persistence.",
    );
    const times = [...container.querySelectorAll(".report-timeline tbody tr td:first-child")].map((cell) => cell.textContent);
    expect(times).toEqual(["00:12:40", "00:11:40"]);
  });

  it("an uncontained, undetected report with no hosts says so", () => {
    const { container } = renderPanel([
      makeReport({
        outcome: "Data transferred",
        time_to_detect: null,
        time_to_contain: null,
        affected_hosts: [],
        attacker: "Night Shift",
      }),
    ]);
    expect(screen.getByRole("heading").textContent).toBe("The evidence tells a story.");
    const pill = container.querySelector(".report-heading .pill")!;
    expect(pill.className).toBe("pill warn");
    expect(pill.textContent).toBe(" Data transferred");
    expect(metrics(container).slice(0, 3)).toEqual([
      ["TIME TO DETECT", "Undetected"],
      ["TIME TO CONTAIN", "Not contained"],
      ["AFFECTED HOSTS", "0"],
    ]);
    expect(text(container, ".report-analysis small")).toBe("Night Shift · No hosts compromised");
  });

  it("states a breach's cost only for a report of an escalation run", () => {
    const classic = renderPanel([makeReport()]);
    expect(classic.container.querySelector(".report-breach-cost")).toBeNull();
    classic.unmount();
    const escalation = renderPanel([makeReport({ data_lost_mb: 24, breach_cost: 72_000_000 })]);
    expect(text(escalation.container, ".report-breach-cost")).toMatch(/^Breach cost: \$72\.00 \(escalation charges \$3 for every megabyte/);
  });

  it("pads the number in the heading but not in the picker", () => {
    const { container } = renderPanel([makeReport({ id: 7, closed_tick: 761 })]);
    expect(text(container, ".report-heading .eyebrow")).toBe("INCIDENT 007 · 00:12:41");
    const select = screen.getByRole("combobox", { name: "POST-INCIDENT REVIEW" }) as HTMLSelectElement;
    expect(select.id).toBe("report-select");
    expect([...select.options].map((option) => [option.value, option.text])).toEqual([
      ["7", "Incident 7 · Contained · 00:12:41"],
    ]);
  });

  it.each([
    ["no choice", null, "20"],
    ["a kept report", 5, "5"],
    ["a report no longer kept", 99, "20"],
  ])("with 20 reports and %s, the picker lists them newest first and shows the right one", (_name, chosen, shown) => {
    const { container } = renderPanel(twentyReports, { selectedReportId: chosen });
    const select = screen.getByRole("combobox") as HTMLSelectElement;
    expect(select.options).toHaveLength(20);
    expect(select.options[0]?.text).toBe("Incident 20 · Contained · 00:33:20");
    expect(select.options[19]?.text).toBe("Incident 1 · Contained · 00:01:40");
    expect(select.value).toBe(shown);
    expect(text(container, ".report-heading .eyebrow")).toBe(
      `INCIDENT ${shown.padStart(3, "0")} · ${shown === "5" ? "00:08:20" : "00:33:20"}`,
    );
  });

  it("choosing a report stores its id as a number", () => {
    const { commands } = renderPanel(twentyReports);
    choose(screen.getByRole("combobox"), "12");
    expect(commands.selectReport).toHaveBeenCalledWith(12);
  });
});

describe("the after-action review", () => {
  const review = {
    grade: "C",
    reasons: ["Detected in 45 s, slower than the par of 30 s."],
    missed_signals: [
      {
        seconds_in: 8,
        event: "NETWORK_CONNECTION",
        host: "WEB-01",
        source_ip: "192.0.2.41",
        message: "Inbound connection to public service",
        query: "event = network_connection AND host = WEB-01 AND source_ip = 192.0.2.41",
        matches: 1,
      },
    ],
    responses: [{ seconds_in: 40, host: "WEB-01", summary: "Isolated WEB-01" }],
    acted_on: [false, true],
  };

  it("shows the grade, its reasons, the missed signals with a search button, and what was done", () => {
    const { container, commands } = renderPanel([
      makeReport({ id: 1, review: { ...review, grade: "A" } }),
      makeReport({ id: 2, closed_tick: 300, recommendations: ["Rotate.", "Isolate."], review }),
    ]);
    expect(text(container, ".grade-badge")).toBe("C");
    expect(text(container, ".grade-reasons")).toBe("Detected in 45 s, slower than the par of 30 s.");
    expect(text(container, ".missed-signals code")).toBe(review.missed_signals[0].query);
    fireEvent.click(screen.getByRole("button", { name: "Search the log" }));
    expect(commands.searchTheLog).toHaveBeenCalledWith(review.missed_signals[0].query);
    expect(text(container, ".responses")).toBe("+40s Isolated WEB-01");
    expect([...container.querySelectorAll(".acted-on li")].map((item) => item.className)).toEqual(["not-done", "done"]);
    expect([...container.querySelectorAll(".record-grades li")].map((item) => item.textContent)).toEqual(["A", "C"]);
    fireEvent.click(screen.getByRole("button", { name: "New run" }));
    expect(commands.openNewRun).toHaveBeenCalled();
  });
});

describe("the record beside the reports", () => {
  function figures(container: Element): Record<string, string | null> {
    return Object.fromEntries(
      [...container.querySelectorAll(".record-figures > div")].map((cell) => [
        cell.querySelector("dt")!.textContent ?? "",
        cell.querySelector("dd")!.textContent,
      ]),
    );
  }

  it.each([
    {
      name: "classic: a contained breach is not counted as not contained, and no breach costs are shown",
      reports: [makeReport({ id: 1, outcome: "Contained", data_lost_mb: 120, lost_revenue: 2_000_000 })],
      expected: { Contained: "1", "Not contained": "0", "Data lost": "120 MB", "Lost revenue": "$2.00" },
      breach: null,
    },
    {
      name: "escalation: the breach costs of every report, beside the lost revenue",
      reports: [
        makeReport({ id: 1, outcome: "Data transferred", data_lost_mb: 48, breach_cost: 240_000_000 }),
        makeReport({ id: 2, outcome: "Contained", data_lost_mb: 24, breach_cost: 120_000_000 }),
      ],
      expected: { Contained: "1", "Not contained": "1", "Data lost": "72 MB" },
      breach: "$360.00",
    },
  ])("$name", ({ reports, expected, breach }) => {
    const { container } = renderPanel(reports);
    const shown = figures(container);
    for (const [label, value] of Object.entries(expected)) expect(shown[label], label).toBe(value);
    expect(shown["Data transferred"]).toBeUndefined();
    expect(shown["Breach costs"]).toBe(breach ?? undefined);
  });
});
