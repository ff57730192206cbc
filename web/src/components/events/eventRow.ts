import { OPERATOR_USER, VISITOR_USER } from "@core/contract";
import type { EventKind, SecurityEvent } from "../../api/types";

// How one security event reads in the event table.

// Escalation's threats weaken the defence: they read as warnings too.
const WARNING_EVENTS: ReadonlySet<EventKind> = new Set<EventKind>(["DATA_TRANSFER", "SECURITY_ADVISORY", "CREDENTIAL_EXPOSED"]);

/** "event-warning" for failures, data transfers and threats, "event-action" for the operator's own, else none. */
export function eventRowClass(event: Pick<SecurityEvent, "event" | "user">): string {
  if (event.event.includes("FAILED") || WARNING_EVENTS.has(event.event)) return "event-warning";
  if (event.user === OPERATOR_USER || event.event === "FIREWALL_BLOCK") return "event-action";
  return "";
}

/** The message, then the user (unless an anonymous visitor) and the destination when there is one. */
export function eventMessageLine(event: Pick<SecurityEvent, "message" | "user" | "destination">): string {
  let line = event.message;
  const user = shownUser(event);
  if (user) line += ` · user=${user}`;
  if (event.destination !== "") line += ` · dst=${event.destination}`;
  return line;
}

/** The user the message line names, or null: an anonymous visitor is not worth the room. */
export function shownUser(event: Pick<SecurityEvent, "user">): string | null {
  return event.user !== "" && event.user !== VISITOR_USER ? event.user : null;
}
