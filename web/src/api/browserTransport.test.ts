import { describe, expect, it, vi } from "vitest";
import { makeWorld } from "../testing/world";
import { createBrowserTransport, newPageName, type Fetch } from "./browserTransport";

/** Page names "page-1", "page-2", … in the order the transport takes them. */
function countedNames() {
  let count = 0;
  return () => `page-${++count}`;
}

/** A reply in pieces: every member of `world` fresh, numbered from 1. */
function wholeEnvelope(gen: number, world: object) {
  const keys = Object.keys(world);
  return {
    gen,
    base: 0,
    shape: { object: keys.map((key, i) => [key, i + 1]) },
    fresh: keys.map((key, i) => [i + 1, (world as Record<string, unknown>)[key]]),
  };
}

function answering(status: number, body: string) {
  return vi.fn<Fetch>(async () => new Response(body, { status, headers: { "Content-Type": "application/json" } }));
}

describe("browser transport requests", () => {
  const world = makeWorld();

  it("fetches the world with a plain GET of /api/state that names the reply it holds and the page", async () => {
    const fetchFn = answering(200, JSON.stringify(wholeEnvelope(41, world)));
    const result = await createBrowserTransport(fetchFn, countedNames()).fetchWorld();
    expect(result).toEqual({ ok: true, value: world });
    // Default options: no method, no headers, no body.
    expect(fetchFn.mock.calls).toEqual([["/api/state?holds=0&page=page-1"]]);
  });

  it("puts each world together from the pieces it lacks, building on the reply it holds", async () => {
    const later = { ...world, tick: world.tick + 1 };
    const replies = [
      wholeEnvelope(41, world),
      // Only the tick is sent; every other member keeps its piece.
      {
        gen: 42,
        base: 41,
        shape: { object: Object.keys(later).map((key, i) => [key, key === "tick" ? 99 : i + 1]) },
        fresh: [[99, later.tick]],
      },
    ];
    const fetchFn = vi.fn<Fetch>(async () => new Response(JSON.stringify(replies.shift()), { status: 200 }));
    const transport = createBrowserTransport(fetchFn, countedNames());
    const first = await transport.fetchWorld();
    const second = await transport.fetchWorld();
    expect(second).toEqual({ ok: true, value: later });
    expect(fetchFn.mock.calls.map(([path]) => path)).toEqual([
      "/api/state?holds=0&page=page-1",
      "/api/state?holds=41&page=page-1",
    ]);
    // The unchanged parts are the very objects of the reply before, frozen.
    if (!first.ok || !second.ok) throw new Error("both refreshes succeed");
    expect(second.value.servers).toBe(first.value.servers);
    expect(Object.isFrozen(second.value.servers)).toBe(true);
  });

  it("refuses a reply it cannot put together and keeps building on what it held", async () => {
    const replies = [
      wholeEnvelope(41, world),
      { gen: 50, base: 49, shape: { value: 1 }, fresh: [] },
      { gen: 51, base: 0, shape: { value: 7 }, fresh: [[1, 5]] },
      wholeEnvelope(52, world),
    ];
    const fetchFn = vi.fn<Fetch>(async () => new Response(JSON.stringify(replies.shift()), { status: 200 }));
    const transport = createBrowserTransport(fetchFn, countedNames());
    const results = [];
    for (let i = 0; i < 4; i++) results.push(await transport.fetchWorld());
    const cannot = { ok: false, error: "The simulation sent a world the page cannot put together" };
    expect(results).toEqual([{ ok: true, value: world }, cannot, cannot, { ok: true, value: world }]);
    expect(fetchFn.mock.calls.map(([path]) => path.split("&")[0])).toEqual([
      "/api/state?holds=0",
      "/api/state?holds=41",
      "/api/state?holds=41",
      "/api/state?holds=41",
    ]);
  });

  it("cancels the request when the page stops waiting for it", async () => {
    const fetchFn = vi.fn<Fetch>(
      (_path, init) =>
        new Promise((_resolve, reject) =>
          init?.signal?.addEventListener("abort", () => reject(new DOMException("The operation was aborted.", "AbortError"))),
        ),
    );
    const cancel = new AbortController();
    const refresh = createBrowserTransport(fetchFn).fetchWorld(cancel.signal);
    await vi.waitFor(() => expect(fetchFn).toHaveBeenCalled());
    expect(fetchFn.mock.calls[0]?.[1]?.signal).toBe(cancel.signal);
    cancel.abort();
    expect(await refresh).toEqual({ ok: false, error: "The operation was aborted." });
  });

  it("says the page leaves with a request that outlives it, and comes back as a new page", async () => {
    const fetchFn = answering(200, JSON.stringify(wholeEnvelope(41, world)));
    const transport = createBrowserTransport(fetchFn, countedNames());
    await transport.fetchWorld();
    transport.leave?.();
    await transport.fetchWorld();
    expect(fetchFn.mock.calls).toEqual([
      ["/api/state?holds=0&page=page-1"],
      [
        "/api/leave",
        { method: "POST", headers: { "Content-Type": "application/json" }, body: '"page-1"', keepalive: true },
      ],
      ["/api/state?holds=41&page=page-2"],
    ]);
  });

  it("names pages with 32 random hex digits", () => {
    const names = new Set(Array.from({ length: 20 }, newPageName));
    expect(names.size).toBe(20);
    for (const name of names) expect(name).toMatch(/^[0-9a-f]{32}$/);
  });

  it("posts the action object itself, not wrapped, to /api/action", async () => {
    const fetchFn = answering(200, JSON.stringify(world));
    await createBrowserTransport(fetchFn).sendAction({ type: "isolate", host: "WEB-01" });
    expect(fetchFn.mock.calls).toEqual([
      [
        "/api/action",
        { method: "POST", headers: { "Content-Type": "application/json" }, body: '{"type":"isolate","host":"WEB-01"}' },
      ],
    ]);
  });

  it("posts the query as a JSON string to /api/search", async () => {
    const fetchFn = answering(200, "[]");
    const result = await createBrowserTransport(fetchFn).searchLogs('host = "WEB-01"');
    expect(result).toEqual({ ok: true, value: [] });
    expect(fetchFn.mock.calls[0]?.[0]).toBe("/api/search");
    expect(fetchFn.mock.calls[0]?.[1]?.body).toBe('"host = \\"WEB-01\\""');
  });

  it("posts a new run's settings as the whole body to /api/new-run", async () => {
    const fetchFn = answering(200, JSON.stringify(world));
    const result = await createBrowserTransport(fetchFn).startNewRun({ ruleset: "escalation", pace: "calm" });
    expect(result).toEqual({ ok: true, value: world });
    expect(fetchFn.mock.calls[0]?.[0]).toBe("/api/new-run");
    expect(fetchFn.mock.calls[0]?.[1]?.body).toBe('{"ruleset":"escalation","pace":"calm"}');
  });
});

describe("browser transport failures", () => {
  it.each([
    ["a non-2xx answer shows the body's error", 400, '{"error":"Unknown host"}', "Unknown host"],
    ["a non-2xx answer without an error field", 502, '{"detail":"bad gateway"}', "Simulation connection failed"],
    ["a non-2xx answer with an empty error field", 500, '{"error":""}', "Simulation connection failed"],
    ["a non-2xx answer whose body is a bare JSON value", 503, "null", "Simulation connection failed"],
    [
      "a 2xx answer that is not a world",
      200,
      JSON.stringify(wholeEnvelope(1, { hello: 1 })),
      'The simulation sent an unreadable world: "tick" is not a number',
    ],
    ["a 2xx answer that is not in pieces", 200, '{"tick":1}', "The simulation sent a world the page cannot put together"],
  ])("%s", async (_why, status, body, expected) => {
    const result = await createBrowserTransport(answering(status, body)).fetchWorld();
    expect(result).toEqual({ ok: false, error: expected });
  });

  it("fails with the JSON decoder's own message when the body is not JSON, whatever the status", async () => {
    let decoderMessage = "";
    try {
      JSON.parse("<html>oops</html>");
    } catch (error) {
      decoderMessage = (error as Error).message;
    }
    for (const status of [200, 500]) {
      const result = await createBrowserTransport(answering(status, "<html>oops</html>")).fetchWorld();
      expect(result).toEqual({ ok: false, error: decoderMessage });
    }
  });

  it("turns a network failure into its message", async () => {
    const fetchFn = vi.fn<Fetch>(async () => {
      throw new TypeError("Failed to fetch");
    });
    expect(await createBrowserTransport(fetchFn).fetchWorld()).toEqual({ ok: false, error: "Failed to fetch" });
  });
});
