// How a batch travels to the collection endpoint, and how long to wait
// before the next one after it.
import type { QueuedEvent } from "./eventQueue";

/** Both ways of sending use the one body type a beacon may carry without a preflight. */
export const BATCH_CONTENT_TYPE = "text/plain;charset=UTF-8";
export const SEND_TIMEOUT_MS = 8_000;
export const MAX_RETRY_DELAY_MS = 60_000;
const MAX_RETRY_EXPONENT = 6;

/** The parts of the browser a send uses. */
export interface SendChannel {
  /** The browser's beacon facility, given the body as a Blob of `type`: true when it took it. */
  sendBeacon(url: string, body: string, type: string): boolean;
  fetch(url: string, init: RequestInit): Promise<{ status: number }>;
}

/**
 * "delivered": the endpoint took the batch. "refused": it answered that the
 * batch itself is wrong (a 4xx other than 429), so sending it again cannot
 * help. "failed": worth retrying (429, 5xx, time-out, network failure).
 */
export type SendOutcome = "delivered" | "refused" | "failed";

export function batchBody(projectKeyName: string, projectKey: string, events: readonly QueuedEvent[]): string {
  // The events are already JSON text; only the envelope is encoded here.
  const envelope = `{"projectKey":${JSON.stringify(projectKeyName)},"key":${JSON.stringify(projectKey)},"events":[`;
  return envelope + events.map((event) => event.json).join(",") + "]}";
}

export function beaconBatch(channel: SendChannel, endpoint: string, body: string): boolean {
  try {
    return channel.sendBeacon(endpoint, body, BATCH_CONTENT_TYPE);
  } catch {
    return false; // a refused beacon is retried by a request
  }
}

/**
 * POSTs the body. Credentials are "same-origin": a collector on another
 * origin gets no cookie (as with "omit"), while our own collector, which
 * sits behind the session like every /api/ route, sees the session cookie
 * a beacon would have carried anyway.
 */
export async function postBatch(channel: SendChannel, endpoint: string, body: string): Promise<SendOutcome> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), SEND_TIMEOUT_MS);
  try {
    const response = await channel.fetch(endpoint, {
      method: "POST",
      headers: { "Content-Type": BATCH_CONTENT_TYPE },
      body,
      credentials: "same-origin",
      keepalive: true,
      signal: abort.signal,
    });
    return outcomeOf(response.status);
  } catch {
    return "failed";
  } finally {
    clearTimeout(timer);
  }
}

export function outcomeOf(status: number): SendOutcome {
  if (status >= 200 && status <= 299) return "delivered";
  if (status >= 400 && status <= 499 && status !== 429) return "refused";
  return "failed";
}

/** 1 s after a success, then 2, 4, 8, 16, 32 and 60 s after successive failures. */
export function nextSendDelayMs(consecutiveFailures: number): number {
  const exponent = Math.min(consecutiveFailures, MAX_RETRY_EXPONENT);
  return Math.min(MAX_RETRY_DELAY_MS, 1000 * 2 ** exponent);
}
