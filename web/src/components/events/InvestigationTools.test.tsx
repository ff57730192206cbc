// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PageStorage } from "../../state/pageStorage";
import { createConsoleSession } from "../../state/session";
import { renderConsole } from "../../testing/renderConsole";
import { fakeTransport } from "../../testing/transport";
import { App, SMALL_WINDOW } from "../App";
import { makeEvent, makeWorld } from "../../testing/world";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const event = makeEvent;

const log = [
  event(1),
  event(2),
  event(3, { event: "AUTH_LOGIN_SUCCESS" }),
  event(4, { event: "HTTP_REQUEST", source_ip: "198.51.100.12", user: "visitor", message: "GET /" }),
];
const openConsole = { consoleExpanded: true, consoleTab: "events" as const };

async function settle() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

describe("click to filter", () => {
  it("statistics list the shown rows' values with counts, and a click narrows the active query", async () => {
    const { session, transport } = await renderConsole(makeWorld({ events: log }), openConsole);
    const statisticsOf = (field: string) =>
      within(
        within(screen.getByRole("complementary", { name: "Field statistics" })).getByRole("region", { name: field }),
      ).getAllByRole("button");
    expect(statisticsOf("event").map((button) => button.getAttribute("aria-label"))).toEqual([
      "Filter on event = AUTH_LOGIN_FAILED, 2 of 4 rows",
      "Filter on event = AUTH_LOGIN_SUCCESS, 1 of 4 rows",
      "Filter on event = HTTP_REQUEST, 1 of 4 rows",
    ]);
    transport.searchLogs.mockResolvedValue({ ok: true, value: [log[2]!] });
    fireEvent.click(statisticsOf("event")[1]!);
    await settle();
    expect(session.store.get()).toMatchObject({
      queryText: "event = AUTH_LOGIN_SUCCESS",
      activeQuery: "event = AUTH_LOGIN_SUCCESS",
    });
    // The statistics now describe the results.
    const [source] = statisticsOf("source_ip");
    expect(source?.getAttribute("aria-label")).toBe("Filter on source_ip = 192.0.2.41, 1 of 1 rows");
    fireEvent.click(source!);
    await settle();
    expect(transport.searchLogs).toHaveBeenLastCalledWith("event = AUTH_LOGIN_SUCCESS AND source_ip = 192.0.2.41");
  });

  it("the table's event, user, host and source are buttons (a visitor's user is not shown)", async () => {
    const { container, session } = await renderConsole(makeWorld({ events: log }), openConsole);
    const table = screen.getByRole("region", { name: "Security event logs" });
    const labels = (row: Element) => [...row.querySelectorAll("button")].map((button) => button.getAttribute("aria-label"));
    const rows = [...table.querySelectorAll("tbody tr")];
    expect(labels(rows[0]!)).toEqual([
      "Filter on event = HTTP_REQUEST",
      "Filter on host = WEB-01",
      "Filter on source_ip = 198.51.100.12",
    ]);
    expect(labels(rows[1]!)).toContain("Filter on user = deploy");
    // The message line reads as before.
    expect(rows[1]?.querySelector(".event-message")?.textContent).toBe("Password rejected · user=deploy");
    fireEvent.click(within(rows[1] as HTMLElement).getByRole("button", { name: "Filter on user = deploy" }));
    await settle();
    expect(session.store.get().activeQuery).toBe("user = deploy");
    expect(container.querySelectorAll('.event-table button[tabindex="0"]')).toHaveLength(0);
  });

  it("the arrow keys walk the table's buttons and Enter filters", async () => {
    const { session } = await renderConsole(makeWorld({ events: log }), openConsole);
    const table = screen.getByRole("region", { name: "Security event logs" });
    table.focus();
    const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });
    const focused = () => document.activeElement?.getAttribute("aria-label");
    press("ArrowDown");
    expect(focused()).toBe("Filter on event = HTTP_REQUEST");
    press("ArrowDown");
    expect(focused()).toBe("Filter on event = AUTH_LOGIN_SUCCESS");
    press("ArrowRight");
    press("ArrowRight");
    expect(focused()).toBe("Filter on host = WEB-01");
    press("ArrowUp"); // the row above has no user button; the host is still found by its field
    expect(focused()).toBe("Filter on host = WEB-01");
    press("End");
    press("ArrowRight");
    expect(focused()).toBe("Filter on source_ip = 192.0.2.41");
    press("Escape");
    expect(document.activeElement).toBe(table);
    press("ArrowRight");
    fireEvent.click(document.activeElement!);
    await settle();
    expect(session.store.get().activeQuery).toBe("event = HTTP_REQUEST");
  });
});

describe("suggestion", () => {
  it.each([
    ["a near miss", "event = auth_login_faild", "Did you mean event = AUTH_LOGIN_FAILED?"],
    ["the words of a name in other forms", "event = auth_failure", "Did you mean event = AUTH_LOGIN_FAILED?"],
    ["an unknown value", "event = reboot", null],
    ["exact values that only match nothing together", "event = HTTP_REQUEST AND user = deploy", null],
  ])("%s", async (_why, query, expected) => {
    const { container, session } = await renderConsole(makeWorld({ events: log }), {
      ...openConsole,
      queryText: query,
      activeQuery: query,
      searchResults: [],
    });
    const line = container.querySelector(".did-you-mean");
    expect(line?.textContent ?? null).toBe(expected);
    if (!line) return;
    fireEvent.click(line);
    await settle();
    expect(session.store.get()).toMatchObject({ queryText: "event = AUTH_LOGIN_FAILED", activeQuery: "event = AUTH_LOGIN_FAILED" });
  });

  it("a refused query gets no suggestion, only its error", async () => {
    const { container, session, transport } = await renderConsole(makeWorld({ events: log }), openConsole);
    transport.searchLogs.mockResolvedValue({ ok: false, error: "Each filter needs one value" });
    await act(async () => session.store.update({ activeQuery: "event = auth_login_faild" }));
    await settle();
    expect(screen.getByRole("alert").textContent).toBe("Each filter needs one value");
    expect(container.querySelector(".did-you-mean")).toBeNull();
  });
});

describe("the query box", () => {
  it("is a combobox: typing lists fields then the log's values, arrows choose, Enter takes, Escape closes", async () => {
    const { session } = await renderConsole(makeWorld({ events: log }), openConsole);
    const box = screen.getByRole("textbox", { name: "Search security logs" });
    const combobox = screen.getByRole("combobox");
    fireEvent.input(box, { target: { value: "ev" } });
    expect(combobox.getAttribute("aria-expanded")).toBe("true");
    const options = () => screen.queryAllByRole("option").map((option) => option.textContent?.replace(/^(field|value|recent)/, ""));
    expect(options()).toEqual(["event"]);
    expect(document.querySelector('[aria-live="polite"]')?.textContent).toBe("1 suggestion, arrow keys to choose");
    fireEvent.keyDown(box, { key: "ArrowDown" });
    expect(box.getAttribute("aria-activedescendant")).toBe("query-option-0");
    fireEvent.keyDown(box, { key: "Enter" });
    expect(session.store.get().queryText).toBe("event = ");
    expect(combobox.getAttribute("aria-expanded")).toBe("false");

    fireEvent.input(box, { target: { value: "event = auth" } });
    expect(options()).toEqual(["AUTH_LOGIN_FAILED", "AUTH_LOGIN_SUCCESS"]);
    const escape = fireEvent.keyDown(box, { key: "Escape" });
    expect(escape).toBe(false); // handled, so no dialog hears it
    expect(screen.queryAllByRole("option")).toHaveLength(0);
  });

  it("recalls recent searches with the arrow keys in an empty or unchanged box", async () => {
    const { session } = await renderConsole(makeWorld({ events: log }), {
      ...openConsole,
      searchHistory: ["host = WEB-01", "user = deploy"],
    });
    const box = screen.getByRole("textbox", { name: "Search security logs" }) as HTMLInputElement;
    const press = (key: string) => fireEvent.keyDown(box, { key });
    press("ArrowUp");
    expect(session.store.get().queryText).toBe("host = WEB-01");
    press("ArrowUp");
    expect(session.store.get().queryText).toBe("user = deploy");
    press("ArrowUp"); // the oldest stays
    expect(session.store.get().queryText).toBe("user = deploy");
    press("ArrowDown");
    expect(session.store.get().queryText).toBe("host = WEB-01");
    press("ArrowDown");
    expect(session.store.get().queryText).toBe("");
    // An edited box keeps what was typed.
    fireEvent.input(box, { target: { value: "host = D" } });
    fireEvent.keyDown(box, { key: "Escape" });
    press("ArrowUp");
    expect(session.store.get().queryText).toBe("host = D");
    // An empty box lists them in the popup.
    fireEvent.input(box, { target: { value: "" } });
    expect(screen.getAllByRole("option").map((option) => option.textContent)).toEqual([
      "recenthost = WEB-01",
      "recentuser = deploy",
    ]);
  });

  it("up in an emptied box recalls the newest search, as in a shell; down opens the list", async () => {
    const { session } = await renderConsole(makeWorld({ events: log }), {
      ...openConsole,
      searchHistory: ["host = WEB-01", "user = deploy"],
    });
    const box = screen.getByRole("textbox", { name: "Search security logs" });
    const combobox = screen.getByRole("combobox");
    // Typing and deleting leaves the list of recent searches open.
    fireEvent.input(box, { target: { value: "h" } });
    fireEvent.input(box, { target: { value: "" } });
    expect(combobox.getAttribute("aria-expanded")).toBe("true");
    fireEvent.keyDown(box, { key: "ArrowUp" });
    expect(session.store.get().queryText).toBe("host = WEB-01");
    expect(combobox.getAttribute("aria-expanded")).toBe("false");
    fireEvent.keyDown(box, { key: "ArrowUp" });
    expect(session.store.get().queryText).toBe("user = deploy");

    fireEvent.input(box, { target: { value: "" } });
    fireEvent.keyDown(box, { key: "Escape" });
    fireEvent.keyDown(box, { key: "ArrowDown" });
    expect(combobox.getAttribute("aria-expanded")).toBe("true");
    fireEvent.keyDown(box, { key: "ArrowDown" });
    expect(box.getAttribute("aria-activedescendant")).toBe("query-option-0");
    fireEvent.keyDown(box, { key: "Enter" });
    expect(session.store.get().queryText).toBe("host = WEB-01");
  });

  it("remembers a search the core answered, not one it refused", async () => {
    const { session, transport } = await renderConsole(makeWorld({ events: log }), openConsole);
    const box = screen.getByRole("textbox", { name: "Search security logs" });
    transport.searchLogs.mockResolvedValueOnce({ ok: false, error: "Each filter needs one value" });
    fireEvent.input(box, { target: { value: "host = " } });
    fireEvent.submit(box.closest("form")!);
    await settle();
    expect(session.store.get().searchHistory).toEqual([]);
    fireEvent.input(box, { target: { value: "host = WEB-01" } });
    fireEvent.submit(box.closest("form")!);
    await settle();
    expect(session.store.get().searchHistory).toEqual(["host = WEB-01"]);
  });
});

describe("full height", () => {
  it("is where a low or narrow window always has the console, so the button is not offered there", async () => {
    const listeners = new Set<() => void>();
    const media = {
      matches: true,
      addEventListener: (_: string, listener: () => void) => listeners.add(listener),
      removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
    };
    vi.stubGlobal("matchMedia", (query: string) => (query === SMALL_WINDOW ? media : { ...media, matches: false }));
    try {
      const { container } = await renderConsole(makeWorld({ events: log }), openConsole);
      expect(container.querySelector(".security-console.full-height")).not.toBeNull();
      expect(screen.queryByRole("button", { name: "Full height" })).toBeNull();
      // The window grows: the scene and the button come back.
      media.matches = false;
      await act(async () => listeners.forEach((listener) => listener()));
      expect(container.querySelector(".security-console.full-height")).toBeNull();
      expect(screen.getByRole("button", { name: "Full height" }).getAttribute("aria-pressed")).toBe("false");
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it("folds the scene for the console, is remembered, and is offered only with the console open", async () => {
    const items: Record<string, string> = {};
    const storage: PageStorage = { getItem: (key) => items[key] ?? null, setItem: (key, value) => void (items[key] = value) };
    const transport = fakeTransport("browser");
    transport.fetchWorld.mockResolvedValue({ ok: true, value: makeWorld({ events: log }) });
    const session = createConsoleSession(transport, storage);
    const { container } = render(<App session={session} />);
    await settle();
    expect(screen.queryByRole("button", { name: "Full height" })).toBeNull();
    await act(async () => session.store.update(openConsole));
    const toggle = screen.getByRole("button", { name: "Full height" });
    expect(toggle.getAttribute("aria-pressed")).toBe("false");
    fireEvent.click(toggle);
    await settle();
    expect(toggle.getAttribute("aria-pressed")).toBe("true");
    expect(container.querySelector(".security-console.full-height")).not.toBeNull();
    expect(createConsoleSession(fakeTransport(), storage).store.get().consoleFullHeight).toBe(true);
    fireEvent.click(toggle);
    await settle();
    expect(container.querySelector(".security-console.full-height")).toBeNull();
    expect(createConsoleSession(fakeTransport(), storage).store.get().consoleFullHeight).toBe(false);
  });
});
