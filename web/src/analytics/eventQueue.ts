// The events waiting to be sent, oldest first, each kept as the JSON text
// that will be sent, and the rule that cuts a batch from its head.

export const MAX_QUEUED_EVENTS = 200;
/** A single event larger than this is dropped, never queued. */
export const MAX_EVENT_BYTES = 16_000;
export const MAX_BATCH_EVENTS = 20;
export const MAX_BATCH_BYTES = 55_000;

export interface QueuedEvent {
  id: string;
  json: string;
  bytes: number; // of `json` in UTF-8
}

const encoder = new TextEncoder();

export function utf8Length(text: string): number {
  return encoder.encode(text).length;
}

/** The event ready to queue, or null when its JSON form is over the size cap. */
export function queuedEvent(record: { id: string }): QueuedEvent | null {
  const json = JSON.stringify(record);
  const bytes = utf8Length(json);
  return bytes > MAX_EVENT_BYTES ? null : { id: record.id, json, bytes };
}

/** The queue after `event` joins it: at most MAX_QUEUED_EVENTS, the oldest dropped first. */
export function withEvent(queue: readonly QueuedEvent[], event: QueuedEvent): QueuedEvent[] {
  const next = [...queue, event];
  return next.length > MAX_QUEUED_EVENTS ? next.slice(next.length - MAX_QUEUED_EVENTS) : next;
}

/**
 * The next batch: events from the head of the queue, skipping those in
 * `skip` (already on their way), at most MAX_BATCH_EVENTS of them and
 * stopping before their sizes would add up to more than MAX_BATCH_BYTES.
 */
export function nextBatch(queue: readonly QueuedEvent[], skip: ReadonlySet<string> = new Set()): QueuedEvent[] {
  const batch: QueuedEvent[] = [];
  let bytes = 0;
  for (const event of queue) {
    if (skip.has(event.id)) continue;
    if (batch.length === MAX_BATCH_EVENTS || bytes + event.bytes > MAX_BATCH_BYTES) break;
    batch.push(event);
    bytes += event.bytes;
  }
  return batch;
}

export function withoutEvents(queue: readonly QueuedEvent[], sent: readonly QueuedEvent[]): QueuedEvent[] {
  const ids = new Set(sent.map((event) => event.id));
  return queue.filter((event) => !ids.has(event.id));
}
