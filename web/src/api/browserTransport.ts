import { errorText } from "../format";
import { fail, type Result } from "../result";
import type { Action } from "./action";
import { readSearchResults, readWorldView } from "./replies";
import { assembleReply, createReplyStream, replyInTurn } from "./replyPieces";
import type { Transport } from "./transport";

export type Fetch = (input: string, init?: RequestInit) => Promise<Response>;

const CONNECTION_FAILED = "Simulation connection failed";
const UNASSEMBLED = "The simulation sent a world the page cannot put together";

/** A name for this page among the server's pages, new at each load and after each leave. */
export function newPageName(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/**
 * Talks to a same-origin HTTP service under /api/, for the page opened in a
 * browser. The world comes as the pieces this page does not hold yet (the
 * request names the reply it holds), put together by the same code as in
 * the desktop window; the request also names the page, so the server runs
 * the clock only while a page is open.
 */
export function createBrowserTransport(fetchFn: Fetch, pageName: () => string = newPageName): Transport {
  const stream = createReplyStream();
  let page = pageName();
  return {
    mode: "browser",
    fetchWorld: (signal) =>
      replyInTurn(stream, () =>
        request(fetchFn, `state?holds=${stream.generation}&page=${page}`, undefined, signal, (envelope) => {
          let world: unknown;
          try {
            world = assembleReply(stream, envelope);
          } catch {
            return fail(UNASSEMBLED);
          }
          return readWorldView(world);
        }),
      ),
    sendAction: (action: Action) => request(fetchFn, "action", { body: action }, undefined, readWorldView),
    // The query travels as a JSON string, not wrapped in an object.
    searchLogs: (query) => request(fetchFn, "search", { body: query }, undefined, readSearchResults),
    // The body is the command's whole arguments object.
    startNewRun: (settings) => request(fetchFn, "new-run", { body: settings }, undefined, readWorldView),
    leave: () => {
      // A fetch that outlives the page, not navigator.sendBeacon: a beacon
      // cannot be sent as application/json, and the server takes no other
      // POST from a page (a form on another site could send the rest).
      void fetchFn("/api/leave", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify(page),
        keepalive: true,
      }).catch(() => {});
      // Should the page come back (the back button), it comes as a new page.
      page = pageName();
    },
  };
}

async function request<T>(
  fetchFn: Fetch,
  endpoint: string,
  payload: { body: unknown } | undefined,
  signal: AbortSignal | undefined,
  read: (value: unknown) => Result<T>,
): Promise<Result<T>> {
  const path = `/api/${endpoint}`;
  try {
    const response =
      payload === undefined
        ? await (signal === undefined ? fetchFn(path) : fetchFn(path, { signal }))
        : await fetchFn(path, {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: JSON.stringify(payload.body),
          });
    // Error answers carry their reason in the JSON body, so the body is
    // decoded before the status is looked at.
    const decoded: unknown = await response.json();
    if (!response.ok) return fail(failureMessage(decoded));
    return read(decoded);
  } catch (failure) {
    return fail(errorText(failure));
  }
}

function failureMessage(body: unknown): string {
  if (typeof body === "object" && body !== null) {
    const message = (body as { error?: unknown }).error;
    if (typeof message === "string" && message !== "") return message;
  }
  return CONNECTION_FAILED;
}
