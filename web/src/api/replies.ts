import { fail, succeed, type Result } from "../result";
import type { SecurityEvent, WorldView } from "./types";

// The views index into these fields on every render; a reply without them
// (a stray server, a proxy's error page decoded as JSON) would otherwise
// break the page instead of showing a message. The message names the first
// field that failed, so a mismatch between page and core is found at once.

const UNREADABLE_WORLD = "The simulation sent an unreadable world";

type Check = [field: keyof WorldView, expected: string, passes: (value: unknown) => boolean];

const isNumber = (value: unknown) => typeof value === "number";
const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const WORLD_CHECKS: Check[] = [
  ["tick", "a number", isNumber],
  ["cash", "a number", isNumber],
  ["net_per_min", "a number", isNumber],
  ["paused", "true or false", (value) => typeof value === "boolean"],
  ["servers", "a list", Array.isArray],
  ["network", "an object", isRecord],
  ["user", "an object", isRecord],
  ["events", "a list", Array.isArray],
  ["alerts", "a list", Array.isArray],
  ["reports", "a list", Array.isArray],
  ["catalog", "an object", isRecord],
  ["detection", "an object", isRecord],
];

export function readWorldView(value: unknown): Result<WorldView> {
  if (!isRecord(value)) return fail(`${UNREADABLE_WORLD}: not an object`);
  for (const [field, expected, passes] of WORLD_CHECKS) {
    if (!passes(value[field])) return fail(`${UNREADABLE_WORLD}: "${field}" is not ${expected}`);
  }
  return succeed(value as unknown as WorldView);
}

export function readSearchResults(value: unknown): Result<SecurityEvent[]> {
  return Array.isArray(value)
    ? succeed(value as SecurityEvent[])
    : fail("The simulation sent unreadable search results");
}
