import { errorText } from "../format";
import { fail, type Result } from "../result";
import type { Action } from "./action";
import { readSearchResults, readWorldView } from "./replies";
import type { Transport } from "./transport";

export type Fetch = (input: string, init?: RequestInit) => Promise<Response>;

const CONNECTION_FAILED = "Simulation connection failed";

/** Talks to a same-origin HTTP service under /api/, for the page opened in a browser. */
export function createBrowserTransport(fetchFn: Fetch): Transport {
  return {
    mode: "browser",
    fetchWorld: () => request(fetchFn, "state", undefined, readWorldView),
    sendAction: (action: Action) => request(fetchFn, "action", { body: action }, readWorldView),
    // The query travels as a JSON string, not wrapped in an object.
    searchLogs: (query) => request(fetchFn, "search", { body: query }, readSearchResults),
  };
}

async function request<T>(
  fetchFn: Fetch,
  endpoint: string,
  payload: { body: unknown } | undefined,
  read: (value: unknown) => Result<T>,
): Promise<Result<T>> {
  const path = `/api/${endpoint}`;
  try {
    const response =
      payload === undefined
        ? await fetchFn(path)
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
