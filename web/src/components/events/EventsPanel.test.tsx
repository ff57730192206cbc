// @vitest-environment jsdom
import { act, fireEvent, screen, within } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderConsole } from "../../testing/renderConsole";
import { makeAlert, makeEvent, makeServer, makeWorld } from "../../testing/world";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const event = makeEvent;

const openConsole = { consoleExpanded: true, consoleTab: "events" as const };

describe("alert column", () => {
  it("shows the empty state and 0 open", async () => {
    const { container } = await renderConsole(makeWorld(), openConsole);
    expect(container.querySelector(".alert-list .panel-label")?.textContent).toBe("DETECTIONS0 open");
    expect(container.querySelector(".empty-alert")?.textContent).toBe(
      "No open alertsA quiet console is a good thing. Keep an eye on the evidence.",
    );
    expect(container.querySelector(".detector-info p")?.textContent).toBe("≥ 5 failures / 60sGrouped by source + host");
  });

  it("lists open alerts newest first and highlights every card of the selected host", async () => {
    const alerts = [
      makeAlert({ id: 1, host: "WEB-01", tick: 63, title: "First" }),
      makeAlert({ id: 2, host: "DB-01", title: "Second" }),
      makeAlert({ id: 3, host: "WEB-01", title: "Third" }),
      makeAlert({ id: 4, host: "WEB-01", title: "Resolved", resolved: true }),
    ];
    const { container } = await renderConsole(makeWorld({ alerts }), { ...openConsole, selectedHost: "WEB-01" });
    const cards = [...container.querySelectorAll(".alert-card")];
    expect(cards.map((card) => card.querySelector(".alert-title")?.textContent)).toEqual(["Third", "Second", "First"]);
    expect(cards.map((card) => card.classList.contains("selected"))).toEqual([true, false, true]);
    expect(cards[2]?.querySelector(".alert-time")?.textContent).toBe("00:01:03");
  });

  it("a click on an alert pivots the console to its host without leaving the tab", async () => {
    const servers = [makeServer(), makeServer({ id: "DB-01", kind: "database" })];
    const alerts = [makeAlert({ host: "DB-01", source_ip: "203.0.113.77", title: "Burst" })];
    const { session, transport } = await renderConsole(makeWorld({ servers, alerts }), openConsole);
    fireEvent.click(screen.getByRole("button", { name: /Burst/ }));
    expect(session.store.get()).toMatchObject({
      selectedHost: "DB-01",
      blockSourceText: "203.0.113.77",
      queryText: "host = DB-01",
      activeQuery: "host = DB-01",
      consoleTab: "events",
    });
    expect(transport.searchLogs).toHaveBeenCalledWith("host = DB-01");
    expect(screen.getByRole("button", { name: /Respond on DB-01/ })).toBeDefined();
  });
});

describe("log column", () => {
  it("shows the live log newest first with row classes and message lines", async () => {
    const events = [
      event(1),
      event(2, { event: "HOST_ISOLATED", user: "operator", message: "Host isolated" }),
      event(3, { event: "HTTP_REQUEST", user: "visitor", message: "GET /", destination: "WEB-01:443" }),
    ];
    const { container } = await renderConsole(makeWorld({ events }), openConsole);
    const rows = [...container.querySelectorAll(".event-table tbody tr")];
    expect(rows.map((row) => row.className)).toEqual(["", "event-action", "event-warning"]);
    expect(rows.map((row) => row.querySelector(".event-message")?.textContent)).toEqual([
      "GET / · dst=WEB-01:443",
      "Host isolated · user=operator",
      "Password rejected · user=deploy",
    ]);
    expect(rows[0]?.querySelector("td")?.textContent).toBe("00:00:30");
    expect(container.querySelector(".log-mode")?.textContent).toBe("LIVE TELEMETRY · newest first");
    expect(screen.queryByRole("button", { name: "Clear log filter" })).toBeNull();
    const region = screen.getByRole("region", { name: "Security event logs" });
    expect(region.tabIndex).toBe(0);
  });

  it("filters through the query bar; a refused query shows why and no rows, and a mended one runs; clears", async () => {
    const { container, session, transport } = await renderConsole(makeWorld({ events: [event(1), event(2)] }), openConsole);
    transport.searchLogs.mockResolvedValueOnce({ ok: true, value: [event(1)] });
    const box = screen.getByRole("textbox", { name: "Search security logs" });
    expect(box.getAttribute("placeholder")).toBe("event = AUTH_LOGIN_FAILED AND user = deploy");
    fireEvent.input(box, { target: { value: "event = auth_login_failed" } });
    await act(async () => {
      fireEvent.submit(box.closest("form")!);
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(container.querySelector(".log-mode")?.textContent).toBe("FILTERED TELEMETRY · newest first");
    expect(container.querySelectorAll(".event-table tbody tr")).toHaveLength(1);

    const refusal = "Unknown field 'hots'. Use event, source_ip, host, or user.";
    transport.searchLogs.mockResolvedValueOnce({ ok: false, error: refusal });
    fireEvent.input(box, { target: { value: "hots = WEB-01" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Search" }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(screen.getByRole("alert").textContent).toBe(refusal);
    // The earlier query's row is gone, and nothing calls the empty table filtered.
    expect(container.querySelectorAll(".event-table tbody tr")).toHaveLength(0);
    expect(container.querySelector(".log-mode")?.textContent).toBe("QUERY REFUSED · no rows shown");
    expect(container.querySelector(".event-table .empty strong")?.textContent).toBe("No search ran.");

    transport.searchLogs.mockResolvedValueOnce({ ok: true, value: [event(1), event(2)] });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Did you mean host = WEB-01?" }));
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(transport.searchLogs).toHaveBeenLastCalledWith("host = WEB-01");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(container.querySelector(".log-mode")?.textContent).toBe("FILTERED TELEMETRY · newest first");
    expect(container.querySelectorAll(".event-table tbody tr")).toHaveLength(2);

    fireEvent.click(screen.getByRole("button", { name: "Clear log filter" }));
    expect(session.store.get()).toMatchObject({ queryText: "", activeQuery: "", queryError: "" });
    expect(screen.queryByRole("alert")).toBeNull();
    expect(container.querySelectorAll(".event-table tbody tr")).toHaveLength(2);
  });

  it("a filter that matches nothing shows the empty state", async () => {
    const { container } = await renderConsole(makeWorld({ events: [event(1)] }), {
      ...openConsole,
      activeQuery: "host = NOPE",
      searchResults: [],
    });
    expect(within(container.querySelector(".event-table") as HTMLElement).getByText("No matching events.")).toBeDefined();
    expect(container.querySelector(".event-table .empty")?.textContent).toBe(
      "No matching events.Try clearing the filter or waiting for new telemetry.",
    );
  });

  it("a new search whose results agree with the old ones only at both ends shows its own middle rows", async () => {
    const { container, session, transport } = await renderConsole(makeWorld({ events: [event(1)] }), openConsole);
    const answers: Record<string, number[]> = { "user = deploy": [10, 14, 20], "user = operator": [10, 17, 20] };
    transport.searchLogs.mockImplementation(async (query) => ({ ok: true, value: answers[query]!.map((id) => event(id)) }));
    const shownTimes = () =>
      [...container.querySelectorAll(".event-table tbody tr td:first-child")].map((cell) => cell.textContent);
    for (const [query, times] of [
      ["user = deploy", ["00:03:20", "00:02:20", "00:01:40"]],
      ["user = operator", ["00:03:20", "00:02:50", "00:01:40"]],
    ] as const) {
      await act(async () => {
        session.store.update({ queryText: query, activeQuery: query });
        await vi.advanceTimersByTimeAsync(0);
      });
      expect(shownTimes(), query).toEqual(times);
    }
  });

  it("an unchanged event is not drawn again when a refresh brings a fresh copy of it", async () => {
    const { container, session } = await renderConsole(makeWorld({ events: [event(1)] }), openConsole);
    const row = container.querySelector(".event-table tbody tr");
    await act(async () => {
      session.store.update({ world: makeWorld({ tick: 1, events: [event(1), event(2)] }) });
    });
    const rows = container.querySelectorAll(".event-table tbody tr");
    expect(rows).toHaveLength(2);
    expect(rows[1]).toBe(row);
  });
});
