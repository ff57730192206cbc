import { describe, expect, it } from "vitest";
import { freshSeed } from "./newRun";

describe("a new run's seed", () => {
  it.each([
    ["any draw, as decimal text", 12345n, "12345"],
    ["the largest, beyond a JSON number's exact range", 18446744073709551615n, "18446744073709551615"],
    ["never 0, which would stop the core's generator", 0n, "1"],
  ])("%s", (_why, drawn, seed) => {
    expect(freshSeed((into) => into.fill(drawn))).toBe(seed);
  });

  it("differs from run to run", () => {
    expect(freshSeed()).not.toBe(freshSeed());
  });
});
