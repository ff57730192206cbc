import { fail, succeed, type Result } from "../result";
import type { SecurityEvent, WorldView } from "./types";

// The views index into these fields on every render; a reply without them
// (a stray server, a proxy's error page decoded as JSON) would otherwise
// break the page instead of showing a message.

export function readWorldView(value: unknown): Result<WorldView> {
  if (!isRecord(value)) return fail("The simulation sent an unreadable world");
  const numbers = ["tick", "cash", "net_per_min"] as const;
  const lists = ["servers", "events", "alerts", "reports"] as const;
  const wellFormed =
    numbers.every((key) => typeof value[key] === "number") &&
    typeof value.paused === "boolean" &&
    lists.every((key) => Array.isArray(value[key])) &&
    isRecord(value.network) &&
    isRecord(value.user) &&
    isRecord(value.catalog) &&
    isRecord(value.detection);
  return wellFormed
    ? succeed(value as unknown as WorldView)
    : fail("The simulation sent an unreadable world");
}

export function readSearchResults(value: unknown): Result<SecurityEvent[]> {
  return Array.isArray(value)
    ? succeed(value as SecurityEvent[])
    : fail("The simulation sent unreadable search results");
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
