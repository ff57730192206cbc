import { describe, expect, it } from "vitest";
import { MAX_EVENT_BYTES, nextBatch, queuedEvent, withEvent, withoutEvents, type QueuedEvent } from "./eventQueue";

/** A queued event whose JSON is exactly `bytes` long. */
function eventOf(id: string, bytes: number): QueuedEvent {
  return { id, json: "x".repeat(bytes), bytes };
}

function queueOf(count: number, bytes = 100): QueuedEvent[] {
  return Array.from({ length: count }, (_, i) => eventOf(`e${i}`, bytes));
}

describe("the event queue", () => {
  it("holds 200 events and drops the oldest first", () => {
    let queue: QueuedEvent[] = [];
    for (const event of queueOf(203)) queue = withEvent(queue, event);
    expect(queue).toHaveLength(200);
    expect(queue[0]!.id).toBe("e3");
    expect(queue.at(-1)!.id).toBe("e202");
  });

  it("refuses an event whose JSON is over 16,000 bytes of UTF-8, counting bytes, not characters", () => {
    const envelope = JSON.stringify({ id: "e", text: "" }).length;
    const fits = queuedEvent({ id: "e", text: "a".repeat(MAX_EVENT_BYTES - envelope) } as { id: string });
    expect(fits?.bytes).toBe(MAX_EVENT_BYTES);
    // "é" is one character but two bytes: 8,000 of them are under 16,000 characters, over 16,000 bytes.
    const tooBig = queuedEvent({ id: "e", text: "é".repeat(MAX_EVENT_BYTES / 2) } as { id: string });
    expect(tooBig).toBeNull();
  });

  it("removes sent events by id, wherever they are", () => {
    const queue = queueOf(5);
    expect(withoutEvents(queue, [queue[1]!, queue[3]!]).map((event) => event.id)).toEqual(["e0", "e2", "e4"]);
  });
});

describe("a batch", () => {
  it.each([
    ["at most 20 events", queueOf(25), 20],
    ["everything when less is waiting", queueOf(7), 7],
    ["no more than 55,000 bytes: 5 of 11,000 fit, a sixth would not", queueOf(8, 11_000), 5],
    ["events up to exactly 55,000 bytes", [...queueOf(3, 15_000), eventOf("last", 10_000), eventOf("over", 1)], 4],
  ])("takes %s", (_, queue, expected) => {
    expect(nextBatch(queue)).toHaveLength(expected);
  });

  it("is cut from the head of the queue, oldest first", () => {
    expect(nextBatch(queueOf(22)).map((event) => event.id)).toEqual(queueOf(20).map((event) => event.id));
  });

  it("stops at the first event that does not fit, even if a later smaller one would", () => {
    const queue = [eventOf("a", 50_000), eventOf("b", 10_000), eventOf("c", 10)];
    expect(nextBatch(queue).map((event) => event.id)).toEqual(["a"]);
  });

  it("leaves out events that are already on their way", () => {
    const queue = queueOf(25);
    const onTheirWay = new Set(queue.slice(0, 20).map((event) => event.id));
    expect(nextBatch(queue, onTheirWay).map((event) => event.id)).toEqual(["e20", "e21", "e22", "e23", "e24"]);
  });
});
