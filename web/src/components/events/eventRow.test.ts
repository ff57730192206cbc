import { describe, expect, it } from "vitest";
import { eventMessageLine, eventRowClass } from "./eventRow";

describe("event rows", () => {
  it.each([
    ["AUTH_LOGIN_FAILED", "deploy", "event-warning"],
    ["DATA_TRANSFER", "operator", "event-warning"],
    ["HOST_ISOLATED", "operator", "event-action"],
    ["FIREWALL_BLOCK", "", "event-action"],
    ["HTTP_REQUEST", "visitor", ""],
    ["AUTH_LOGIN_SUCCESS", "deploy", ""],
    ["SECURITY_ADVISORY", "system", "event-warning"],
    ["CREDENTIAL_EXPOSED", "system", "event-warning"],
  ])("%s by %j is classed %j", (event, user, expected) => {
    expect(eventRowClass({ event: event as never, user })).toBe(expected);
  });

  it.each([
    [{ message: "GET /", user: "visitor", destination: "" }, "GET /"],
    [{ message: "Login failed", user: "deploy", destination: "" }, "Login failed · user=deploy"],
    [{ message: "Outbound", user: "", destination: "DB-01:5432" }, "Outbound · dst=DB-01:5432"],
    [{ message: "Copy", user: "deploy", destination: "203.0.113.9" }, "Copy · user=deploy · dst=203.0.113.9"],
  ])("message line of %j", (event, expected) => {
    expect(eventMessageLine(event)).toBe(expected);
  });
});
