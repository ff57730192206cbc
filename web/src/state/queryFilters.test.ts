import { describe, expect, it } from "vitest";
import type { SecurityEvent } from "../api/types";
import { fieldStatistics } from "./fieldStatistics";
import { isWritableValue, parseFilters, withFilter } from "./queryFilters";

describe("queries built by clicking", () => {
  it.each([
    ["the first filter of the live log", "", "host", "WEB-01", "host = WEB-01"],
    ["added with AND", "host = WEB-01", "source_ip", "192.0.2.41", "host = WEB-01 AND source_ip = 192.0.2.41"],
    ["the player's own writing kept", "HOST=web-01", "event", "AUTH_LOGIN_FAILED", "HOST=web-01 AND event = AUTH_LOGIN_FAILED"],
    ["the same value again changes nothing", "host = WEB-01 AND user = deploy", "host", "WEB-01", "host = WEB-01 AND user = deploy"],
    ["the same value in other case changes nothing", 'host = "web-01"', "host", "WEB-01", 'host = "web-01"'],
    ["another value of a filtered field replaces it in place", "host = WEB-01 AND user = deploy", "host", "DB-01", "host = DB-01 AND user = deploy"],
    ["a field given twice keeps one filter", "user = a AND host = X AND user = b", "user", "deploy", "user = deploy AND host = X"],
    ["a query the core refuses gives way", "host = web 01", "host", "WEB-01", "host = WEB-01"],
    ["a non-ASCII value is written bare", "", "host", "ŞERVER-01", "host = ŞERVER-01"],
    ["an address with colons is written bare", "", "source_ip", "2001:db8::7", "source_ip = 2001:db8::7"],
  ])("%s", (_why, query, field, value, expected) => {
    expect(withFilter(query, field as "host", value)).toBe(expected);
    // What the page writes, it reads back as the filters it meant.
    expect(parseFilters(expected)).not.toBeNull();
  });

  // The language refuses "=", a double quote or a space in a value, quoted
  // or not, and trims it; quotes never help, so such values are not offered.
  it.each([
    ["empty", ""],
    ["a space", "web 01"],
    ["an equals sign", "a=b"],
    ["a double quote", 'say"hi'],
    ["already quoted", '"WEB-01"'],
    ["leading white space", " WEB-01"],
    ["trailing tab", "WEB-01\t"],
  ])("a value with %s cannot be written", (_why, value) => {
    expect(isWritableValue(value)).toBe(false);
    expect(withFilter("host = WEB-01", "user", value)).toBeNull();
  });

  it("reads queries like the core: quotes dropped from three characters on, joiner only in upper case", () => {
    expect(parseFilters('host = "WEB-01" AND user=deploy')?.map(({ field, value }) => [field, value])).toEqual([
      ["host", "WEB-01"],
      ["user", "deploy"],
    ]);
    expect(parseFilters('host = ""')).toBeNull();
    expect(parseFilters("host = WEB-01 and user = deploy")).toBeNull();
    expect(parseFilters("host = WEB-01 AND ")).toBeNull();
    expect(parseFilters("port = 22")).toBeNull();
    expect(parseFilters("   ")).toEqual([]);
  });

  it("every value of a full 600-event log is one click from a query of its own", () => {
    const log: SecurityEvent[] = Array.from({ length: 600 }, (_, index) => ({
      id: index + 1,
      tick: index,
      event: (["AUTH_LOGIN_FAILED", "HTTP_REQUEST", "FIREWALL_BLOCK"] as const)[index % 3]!,
      host: `WEB-0${(index % 8) + 1}`,
      source_ip: `198.51.100.${index % 97}`,
      destination: "",
      user: ["deploy", "visitor", "", "web-service"][index % 4]!,
      message: "",
    }));
    let query = "";
    for (const { field, top } of fieldStatistics(log)) {
      const value = top[0]!.value;
      query = withFilter(query, field, value)!;
      expect(parseFilters(query)?.at(-1)).toMatchObject({ field, value });
    }
    expect(query).toBe("event = AUTH_LOGIN_FAILED AND host = WEB-01 AND source_ip = 198.51.100.0 AND user = deploy");
  });
});

describe("field statistics", () => {
  it("counts the shown rows per field: top five, most frequent first, ties by value, empty texts left out", () => {
    const hosts = ["A", "B", "B", "C", "C", "C", "D", "E", "F", "G"];
    const rows = hosts.map((host, index): SecurityEvent => ({
      id: index,
      tick: index,
      event: "HTTP_REQUEST",
      host,
      source_ip: "",
      destination: "",
      user: index < 4 ? "deploy" : "",
      message: "",
    }));
    const [event, host, source, user] = fieldStatistics(rows);
    expect(event).toEqual({ field: "event", top: [{ value: "HTTP_REQUEST", count: 10, share: 1 }], more: 0 });
    expect(host?.top.map(({ value, count }) => `${value}${count}`)).toEqual(["C3", "B2", "A1", "D1", "E1"]);
    expect(host?.more).toBe(2);
    expect(source).toEqual({ field: "source_ip", top: [], more: 0 });
    expect(user?.top).toEqual([{ value: "deploy", count: 4, share: 0.4 }]);
  });
});
