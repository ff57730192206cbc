import { describe, expect, it } from "vitest";
import type { SecurityEvent } from "../api/types";
import { closestValue, completionsFor, editDistance, suggestCorrection, suggestionFor } from "./queryCompletion";

function event(id: number, fields: Partial<SecurityEvent> = {}): SecurityEvent {
  return {
    id,
    tick: id,
    event: "AUTH_LOGIN_FAILED",
    host: "WEB-01",
    source_ip: "192.0.2.41",
    destination: "WEB-01",
    user: "deploy",
    message: "",
    ...fields,
  };
}

const log = [
  event(1),
  event(2),
  event(3, { event: "AUTH_LOGIN_SUCCESS" }),
  event(4, { event: "HTTP_REQUEST", source_ip: "198.51.100.12", user: "visitor" }),
  event(5, { event: "HTTP_REQUEST", host: "DB-01", source_ip: "198.51.100.12", user: "visitor" }),
  event(6, { event: "SERVICE_STARTED", source_ip: "", user: "system" }),
];

describe("completion", () => {
  it.each([
    ["field names for a start", "ho", ["host = "]],
    ["every field for a blank last filter", "host = WEB-01 AND ", ["host = WEB-01 AND event = ", "host = WEB-01 AND host = ", "host = WEB-01 AND source_ip = ", "host = WEB-01 AND user = "]],
    ["field names ignore case", "SOURCE", ["source_ip = "]],
    ["no field matches", "port", []],
    ["the log's event names in its own case, most frequent first", "event = auth", ["event = AUTH_LOGIN_FAILED", "event = AUTH_LOGIN_SUCCESS"]],
    ["values after an opening quote", 'event = "http', ["event = HTTP_REQUEST"]],
    ["values of the last filter only", "user = deploy AND host = d", ["user = deploy AND host = DB-01"]],
    ["no empty values", "source_ip = ", ["source_ip = 192.0.2.41", "source_ip = 198.51.100.12"]],
    ["nothing for an unknown field", "port = 2", []],
  ])("%s", (_why, text, expected) => {
    expect(completionsFor(text, log, []).map((option) => option.text)).toEqual(expected);
  });

  it("an empty box offers the recent searches, newest first", () => {
    const history = ["host = WEB-01", "user = deploy"];
    expect(completionsFor("  ", log, history)).toEqual([
      { kind: "recent", label: "host = WEB-01", text: "host = WEB-01" },
      { kind: "recent", label: "user = deploy", text: "user = deploy" },
    ]);
  });
});

describe("suggestion for a search that found nothing", () => {
  it.each([
    ["an unknown word far from every value", "event = reboot", null],
    ["the same words in their own forms", "event = auth_failure", "event = AUTH_LOGIN_FAILED"],
    ["one word of a longer name", "event = started", "event = SERVICE_STARTED"],
    ["a word too short to stand for one", "event = au_failed", null],
    ["a typo one letter off", "event = auth_login_faild", "event = AUTH_LOGIN_FAILED"],
    ["the same letters without underscores", "event = authloginsuccess", "event = AUTH_LOGIN_SUCCESS"],
    ["a prefix", "event = service", "event = SERVICE_STARTED"],
    ["a host two edits off", "host = WEB01", "host = WEB-01"],
    ["the other filters kept as written", "HOST=web-01 AND user = deplyo", "HOST=web-01 AND user = deploy"],
    ["every value exact (only the combination is empty)", "host = DB-01 AND user = deploy", null],
    ["an exact value in other case", "event = http_request AND host = nope-99", null],
    ["a query the core refuses", "host = web 01", null],
  ])("%s", (_why, query, expected) => {
    expect(suggestCorrection(query, log)).toBe(expected);
  });

  it("prefers the same letters over a prefix over an edit, and the more frequent on a tie", () => {
    expect(closestValue("ab", ["abc", "a_b"])).toBe("a_b");
    expect(closestValue("abcd", ["abce", "abcde"])).toBe("abcde");
    expect(closestValue("abcx", ["abcy", "abcz"])).toBe("abcy");
    expect(closestValue("abcxyz", ["abc"])).toBeNull();
  });

  it("counts two neighbouring letters swapped as one edit", () => {
    expect(editDistance("hots", "host", 1)).toBe(1);
    expect(editDistance("ca", "abc", 3)).toBe(3);
    expect(editDistance("dpeloy", "deploy", 2)).toBe(1);
    expect(editDistance("abcdef", "badcfe", 2)).toBe(3);
    expect(closestValue("web-10", ["WEB-01", "DB-01"])).toBe("WEB-01");
  });
});

describe("suggestion for a query refused for a field name", () => {
  it.each([
    ["a field one letter off", "hots = WEB-01", "host = WEB-01"],
    ["letters in any case, the value mended too", "HOTS = web01", "host = WEB-01"],
    ["a space for the underscore", "source ip = 192.0.2.41", "source_ip = 192.0.2.41"],
    ["the other filters kept as written", "event=AUTH_LOGIN_FAILED AND usr = deploy", "event=AUTH_LOGIN_FAILED AND user = deploy"],
    ["two misspelt fields", "evnt = HTTP_REQUEST AND hsot = DB-01", "event = HTTP_REQUEST AND host = DB-01"],
    ["a near field whose values hold nothing like the value", "port = 22", null],
    ["a field far from every name", "destination = WEB-01", null],
    ["a negation is no misspelling", "host = WEB-01 AND event != http_request", null],
    ["an empty field", "= WEB-01", null],
    ["mended fields that still leave a refused value", "hots = web 01", null],
  ])("%s", (_why, query, expected) => {
    expect(suggestionFor(query, true, 0, log)).toBe(expected);
  });

  it("only a refused query has its fields mended; a search with rows has nothing to mend", () => {
    expect(suggestionFor("host = WEB01", false, 0, log)).toBe("host = WEB-01");
    expect(suggestionFor("host = WEB01", true, 0, log)).toBeNull();
    expect(suggestionFor("host = WEB01", false, 3, log)).toBeNull();
    expect(suggestionFor("", false, 0, log)).toBeNull();
  });
});
