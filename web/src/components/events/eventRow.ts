import type { SecurityEvent } from "../../api/types";

// How one security event reads in the event table.

// Escalation's threats weaken the defence: they read as warnings too.
const WARNING_EVENTS: ReadonlySet<string> = new Set(["DATA_TRANSFER", "SECURITY_ADVISORY", "CREDENTIAL_EXPOSED"]);

/** "event-warning" for failures, data transfers and threats, "event-action" for the operator's own, else none. */
export function eventRowClass(event: Pick<SecurityEvent, "event" | "user">): string {
  if (event.event.includes("FAILED") || WARNING_EVENTS.has(event.event)) return "event-warning";
  if (event.user === "operator" || event.event === "FIREWALL_BLOCK") return "event-action";
  return "";
}

/** The message, then the user (unless an anonymous visitor) and the destination when there is one. */
export function eventMessageLine(event: Pick<SecurityEvent, "message" | "user" | "destination">): string {
  let line = event.message;
  if (event.user !== "" && event.user !== "visitor") line += ` · user=${event.user}`;
  if (event.destination !== "") line += ` · dst=${event.destination}`;
  return line;
}
