import { describe, expect, it, vi } from "vitest";
import { makeWorld } from "../testing/world";
import { createBrowserTransport, type Fetch } from "./browserTransport";

function answering(status: number, body: string) {
  return vi.fn<Fetch>(async () => new Response(body, { status, headers: { "Content-Type": "application/json" } }));
}

describe("browser transport requests", () => {
  const world = makeWorld();

  it("fetches the world with a plain GET of /api/state", async () => {
    const fetchFn = answering(200, JSON.stringify(world));
    const result = await createBrowserTransport(fetchFn).fetchWorld();
    expect(result).toEqual({ ok: true, value: world });
    // Default options: no method, no headers, no body.
    expect(fetchFn.mock.calls).toEqual([["/api/state"]]);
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
});

describe("browser transport failures", () => {
  it.each([
    ["a non-2xx answer shows the body's error", 400, '{"error":"Unknown host"}', "Unknown host"],
    ["a non-2xx answer without an error field", 502, '{"detail":"bad gateway"}', "Simulation connection failed"],
    ["a non-2xx answer with an empty error field", 500, '{"error":""}', "Simulation connection failed"],
    ["a non-2xx answer whose body is a bare JSON value", 503, "null", "Simulation connection failed"],
    ["a 2xx answer that is not a world", 200, '{"hello":1}', 'The simulation sent an unreadable world: "tick" is not a number'],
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
