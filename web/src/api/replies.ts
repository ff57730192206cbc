import { WORLD_VIEW_FIELDS, type JsonKind } from "@core/contract";
import { fail, succeed, type Result } from "../result";
import type { SecurityEvent, WorldView } from "./types";

// The views index into the world's fields on every render; a reply without
// them (a stray server, a proxy's error page decoded as JSON) would otherwise
// break the page instead of showing a message. The fields and what each
// holds come from the core's own description of the view, and the message
// names the first field that failed, so a mismatch between page and core is
// found at once.

const UNREADABLE_WORLD = "The simulation sent an unreadable world";

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

const CHECKS: Record<JsonKind, [expected: string, passes: (value: unknown) => boolean]> = {
  number: ["a number", (value) => typeof value === "number"],
  string: ["a string", (value) => typeof value === "string"],
  boolean: ["true or false", (value) => typeof value === "boolean"],
  array: ["a list", Array.isArray],
  object: ["an object", isRecord],
};

export function readWorldView(value: unknown): Result<WorldView> {
  if (!isRecord(value)) return fail(`${UNREADABLE_WORLD}: not an object`);
  for (const { key, holds, nullable, optional } of WORLD_VIEW_FIELDS) {
    const [expected, passes] = CHECKS[holds];
    const field = value[key];
    if (nullable && field === null) continue;
    if (optional && field === undefined) continue;
    if (!passes(field)) return fail(`${UNREADABLE_WORLD}: "${key}" is not ${nullable ? `${expected} or null` : expected}`);
  }
  return succeed(value as unknown as WorldView);
}

export function readSearchResults(value: unknown): Result<SecurityEvent[]> {
  return Array.isArray(value)
    ? succeed(value as SecurityEvent[])
    : fail("The simulation sent unreadable search results");
}
