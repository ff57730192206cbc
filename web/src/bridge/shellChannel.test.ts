import { describe, expect, it } from "vitest";
import { errorText } from "../format";
import { createShell, type MessageChannel } from "./shellChannel";

// A stand-in for WebKit's message handler: records each message and answers
// with the next of `replies` (a reply text, or an Error as WebKit rejects).
function channel(replies: (string | Error)[]): MessageChannel & { posted: unknown[] } {
  const posted: unknown[] = [];
  return {
    posted,
    postMessage(message: string) {
      posted.push(JSON.parse(message));
      const reply = replies.shift();
      return reply instanceof Error ? Promise.reject(reply) : Promise.resolve(reply);
    },
  };
}

const whole = (gen: number, value: unknown) => JSON.stringify({ gen, base: 0, shape: { value: 1 }, fresh: [[1, value]] });

describe("createShell", () => {
  it("posts one JSON message per call, naming the reply it builds on", async () => {
    const handler = channel([whole(1, { tick: 1 }), whole(2, { tick: 2 }), whole(1, [])]);
    const shell = createShell(handler);
    await expect(shell.invoke("get_world")).resolves.toEqual({ tick: 1 });
    await expect(shell.invoke("get_world")).resolves.toEqual({ tick: 2 });
    await expect(shell.invoke("search_logs", { query: "host = WEB-01" })).resolves.toEqual([]);
    expect(handler.posted).toEqual([
      { command: "get_world", args: null, base: 0 },
      { command: "get_world", args: null, base: 1 },
      { command: "search_logs", args: { query: "host = WEB-01" }, base: 0 },
    ]);
  });

  it.each([
    ["no message handler", undefined, "get_world", undefined, "The Vantorr shell is not reachable"],
    ["arguments that are not data", channel([]), "act", { n: 1n }, "Command arguments cannot be sent: Do not know how to serialize a BigInt"],
    ["a refusal", channel([new Error("Unknown command: \"x\"")]), "x", undefined, "Unknown command: \"x\""],
    ["a reply that is not JSON", channel(["{"]), "get_world", undefined, "The shell sent a reply that is not JSON"],
    ["a reply out of step", channel([JSON.stringify({ gen: 3, base: 2, shape: { value: 1 }, fresh: [] })]), "get_world", undefined,
      "The shell sent a reply the page cannot put together"],
  ])("rejects with plain text for %s", async (_why, handler, command, args, text) => {
    await expect(createShell(handler).invoke(command, args)).rejects.toBe(text);
  });
});

describe("the text a rejection carries", () => {
  it.each([
    ["text", "refused", "refused"],
    ["an error", new Error("refused"), "refused"],
    ["an object with a message", { message: 7 }, "7"],
    ["null", null, "null"],
    ["undefined", undefined, "undefined"],
  ])("of %s", (_why, reason, text) => {
    expect(errorText(reason)).toBe(text);
  });
});
