import { describe, expect, it } from "vitest";
import { cleanProperties, cutText } from "./cleanProperties";

describe("property cleaning", () => {
  it.each([
    ["Access-Token", "access_token in its stripped form"],
    ["E-Mail", "email"],
    ["e_mail", "email"],
    ["PASSWORD", "password, any case"],
    ["refresh.token", "refresh_token"],
    ["Credit Card", "credit_card"],
    ["Cookie", "cookie"],
    ["S.S.N.", "ssn"],
  ])("drops %s (%s)", (key) => {
    expect(cleanProperties({ [key]: "x", kept: 1 })).toEqual({ kept: 1 });
  });

  it("keeps names that only contain a sensitive word", () => {
    // Only whole stripped names match: "set-cookie" strips to "setcookie", not "cookie".
    const properties = { tokens_left: 3, emailed: true, "set-cookie": "a" };
    expect(cleanProperties(properties)).toEqual(properties);
  });

  it("drops keys that would reach an object's prototype", () => {
    const hostile = JSON.parse('{"__proto__": {"polluted": true}, "constructor": 1, "prototype": 2, "ok": 3}');
    const cleaned = cleanProperties(hostile);
    expect(Object.keys(cleaned)).toEqual(["ok"]);
    expect(({} as Record<string, unknown>).polluted).toBeUndefined();
  });

  it("turns everything deeper than five levels into null", () => {
    const deep = { a: { b: { c: { d: { e: { f: 1 } } } } }, list: [[[[[1, [2]]]]]] };
    expect(cleanProperties(deep)).toEqual({
      a: { b: { c: { d: { e: { f: null } } } } },
      list: [[[[[null, null]]]]],
    });
  });

  it("keeps the first 50 entries of an object and the first 50 elements of a list", () => {
    const wide = Object.fromEntries(Array.from({ length: 60 }, (_, i) => [`k${i}`, i]));
    const long = Array.from({ length: 60 }, (_, i) => i);
    const cleaned = cleanProperties({ wide, long });
    expect(Object.keys(cleaned.wide as object)).toEqual(Object.keys(wide).slice(0, 50));
    expect(cleaned.long).toEqual(long.slice(0, 50));
  });

  it("cuts keys to 120 characters and texts to 2,048", () => {
    const cleaned = cleanProperties({ ["k".repeat(130)]: "v".repeat(3000) });
    expect(cleaned).toEqual({ ["k".repeat(120)]: "v".repeat(2048) });
  });

  it.each([
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    [undefined, null],
    [null, null],
    [false, false],
    [-0.5, -0.5],
  ])("cleans the value %s to %s", (value, expected) => {
    expect(cleanProperties({ value })).toEqual({ value: expected });
  });

  it("never cuts a text through a surrogate pair", () => {
    expect(cutText("ab😀", 3)).toBe("ab");
    expect(cutText("ab😀", 4)).toBe("ab😀");
  });
});
