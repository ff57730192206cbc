import { describe, expect, it } from "vitest";
import { errorText, formatClock, formatIncidentNumber, formatMoney } from "./format";

describe("formatMoney", () => {
  it.each<[number | bigint, string, string]>([
    [0, "$0.00", "zero"],
    [20_000_000, "$20.00", "whole dollars"],
    [1_234_567_890, "$1,234.57", "thousands separator and rounding up"],
    [1_234_564_999, "$1,234.56", "below the half rounds down"],
    [5_000, "$0.01", "an exact half cent rounds away from zero"],
    [4_999, "$0.00", "just below the half"],
    [-5_000, "-$0.01", "a negative half rounds away from zero too"],
    [-4_999, "-$0.00", "a negative amount keeps its sign even when it rounds to zero"],
    [-160_000_000, "-$160.00", "minus sign before the dollar sign"],
    [-1_234_567_890, "-$1,234.57", "negative with separators"],
    [999_995_000, "$1,000.00", "rounding carries into a new thousands group"],
    [2 ** 53 + 2, "$9,007,199,254.74", "above 2^53, still exact"],
    [9_007_199_254_740_993n, "$9,007,199,254.74", "a bigint above 2^53"],
    [2n ** 63n - 1n, "$9,223,372,036,854.78", "the largest balance"],
    [-(2n ** 63n), "-$9,223,372,036,854.78", "the smallest balance"],
    [Number.NaN, "—", "not a number is not shown as money"],
  ])("%s → %s (%s)", (value, expected, _why) => {
    expect(formatMoney(value)).toBe(expected);
  });
});

describe("formatClock", () => {
  it.each([
    [0, "00:00:00"],
    [59, "00:00:59"],
    [3_725, "01:02:05"],
    [86_399, "23:59:59"],
    [359_999, "99:59:59"],
    [360_000, "100:00:00"],
  ])("%s seconds → %s", (seconds, expected) => {
    expect(formatClock(seconds)).toBe(expected);
  });
});

describe("formatIncidentNumber", () => {
  it.each([
    [7, "007"],
    [42, "042"],
    [100, "100"],
    [1234, "1234"],
  ])("%s → %s", (id, expected) => {
    expect(formatIncidentNumber(id)).toBe(expected);
  });
});

describe("errorText", () => {
  it.each([
    ["an error object gives its message", new Error("Unknown host"), "Unknown host"],
    ["a JSON decoder error gives its message", new SyntaxError("Unexpected token <"), "Unexpected token <"],
    ["a plain text is shown unchanged", "Rack capacity reached (8 servers).", "Rack capacity reached (8 servers)."],
    ["an object carrying a message gives it", { message: "poisoned lock: another task failed inside" }, "poisoned lock: another task failed inside"],
    ["any other value gives its text form", 42, "42"],
  ])("%s", (_why, failure, expected) => {
    expect(errorText(failure)).toBe(expected);
  });
});
