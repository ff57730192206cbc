import type { SecurityEvent } from "../../api/types";

// How one security event reads in the event table.

/** "event-warning" for failures and data transfers, "event-action" for the operator's own, else none. */
export function eventRowClass(event: Pick<SecurityEvent, "event" | "user">): string {
  if (event.event.includes("FAILED") || event.event === "DATA_TRANSFER") return "event-warning";
  if (event.user === "operator" || event.event === "FIREWALL_BLOCK") return "event-action";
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
  return event.user !== "" && event.user !== "visitor" ? event.user : null;
}
