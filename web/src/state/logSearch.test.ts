import { describe, expect, it } from "vitest";
import type { SecurityEvent } from "../api/types";
import type { Result } from "../result";
import { deferred, fakeTransport } from "../testing/transport";
import { makeWorld } from "../testing/world";
import { clearQuery, startLogSearch, submitQuery } from "./logSearch";
import { createConsoleSession } from "./session";

function event(id: number): SecurityEvent {
  return { id, tick: id, event: "HTTP_REQUEST", host: "WEB-01", source_ip: "198.51.100.4", destination: "", user: "visitor", message: "GET /" };
}

function setUp() {
  const transport = fakeTransport();
  transport.searchLogs.mockResolvedValue({ ok: true, value: [] });
  const session = createConsoleSession(transport, null);
  session.store.update({ world: makeWorld({ tick: 10, paused: true, events: [event(1), event(2)] }) });
  const stop = startLogSearch(session);
  return { session, transport, stop };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("active log search", () => {
  it("runs when something could change its answer, and only then", async () => {
    const { session, transport, stop } = setUp();
    const { store } = session;
    store.update({ queryText: " host = WEB-01 " });
    submitQuery(session);
    expect(store.get().activeQuery).toBe("host = WEB-01");
    expect(transport.searchLogs).toHaveBeenCalledTimes(1);

    const world = store.get().world!;
    // A paused world: same tick, same events — nothing to re-run.
    store.update({ world: { ...world } });
    expect(transport.searchLogs).toHaveBeenCalledTimes(1);
    // The log is full: the count stays while the newest event changes.
    store.update({ world: { ...world, events: [event(2), event(3)] } });
    expect(transport.searchLogs).toHaveBeenCalledTimes(2);
    store.update({ world: { ...store.get().world!, tick: 11 } });
    expect(transport.searchLogs).toHaveBeenCalledTimes(3);
    // Submitting the query that is already active runs it again.
    submitQuery(session);
    expect(transport.searchLogs).toHaveBeenCalledTimes(4);
    expect(transport.searchLogs).toHaveBeenLastCalledWith("host = WEB-01");
    stop();
  });

  it("applies only the latest run's answer and keeps results until it arrives", async () => {
    const { session, transport, stop } = setUp();
    const first = deferred<Result<SecurityEvent[]>>();
    const second = deferred<Result<SecurityEvent[]>>();
    transport.searchLogs.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    session.store.update({ searchResults: [event(1)], queryText: "host = WEB-01" });
    submitQuery(session);
    session.store.update({ queryText: "event = http_request" });
    submitQuery(session);

    second.resolve({ ok: true, value: [event(2)] });
    await settle();
    first.resolve({ ok: false, error: "unknown field `hots`" });
    await settle();
    expect(session.store.get()).toMatchObject({ searchResults: [event(2)], queryError: "" });
    stop();
  });

  it("drops the previous results when a query fails, and shows why", async () => {
    const { session, transport, stop } = setUp();
    session.store.update({ queryText: "host = WEB-01" });
    transport.searchLogs.mockResolvedValueOnce({ ok: true, value: [event(1)] });
    submitQuery(session);
    await settle();
    expect(session.store.get().searchResults).toEqual([event(1)]);

    session.store.update({ queryText: "host = WEB-01 AND event != http_request" });
    transport.searchLogs.mockResolvedValueOnce({ ok: false, error: "Unknown field 'event !'. Use event, source_ip, host, or user." });
    submitQuery(session);
    await settle();
    expect(session.store.get()).toMatchObject({
      searchResults: [],
      queryError: "Unknown field 'event !'. Use event, source_ip, host, or user.",
    });
    stop();
  });

  it("a refused query that stands is no change to the page as the search re-runs", async () => {
    const { session, transport, stop } = setUp();
    transport.searchLogs.mockResolvedValue({ ok: false, error: "expected a value after `=`" });
    session.store.update({ queryText: "host =" });
    submitQuery(session);
    await settle();
    let changes = 0;
    const unsubscribe = session.store.subscribe(() => (changes += 1));
    session.store.update({ world: { ...session.store.get().world!, tick: 11 } });
    await settle();
    expect(transport.searchLogs).toHaveBeenCalledTimes(2);
    expect(changes).toBe(1); // the new world itself, not the search's answer
    unsubscribe();
    stop();
  });

  it("clearing the filter drops a failure still on its way", async () => {
    const { session, transport, stop } = setUp();
    const pending = deferred<Result<SecurityEvent[]>>();
    transport.searchLogs.mockReturnValueOnce(pending.promise);
    session.store.update({ queryText: "host =" });
    submitQuery(session);
    clearQuery(session);
    pending.resolve({ ok: false, error: "expected a value after `=`" });
    await settle();
    expect(session.store.get()).toMatchObject({ queryText: "", activeQuery: "", queryError: "" });
    stop();
  });

  it("a blank box returns to the live log, keeping what was typed, without a search", () => {
    const { session, transport, stop } = setUp();
    session.store.update({ queryText: "   ", activeQuery: "host = WEB-01" });
    transport.searchLogs.mockClear();
    submitQuery(session);
    expect(session.store.get()).toMatchObject({ queryText: "   ", activeQuery: "" });
    expect(transport.searchLogs).not.toHaveBeenCalled();
    stop();
  });
});
