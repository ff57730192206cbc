import { describe, expect, it } from "vitest";
import { storedWindowMode } from "./consoleState";
import { WINDOW_MODE_KEY } from "./pageStorage";

describe("stored window mode", () => {
  it.each([
    ["right", "right"],
    ["floating", "floating"],
    ["collapsed", "collapsed"],
    ["bottom", "bottom"],
    ["sideways", "bottom"],
    ["Collapsed", "bottom"],
    [null, "bottom"],
  ])("stored %s gives %s", (stored, expected) => {
    const storage = { getItem: (key: string) => (key === WINDOW_MODE_KEY ? stored : null), setItem: () => {} };
    expect(storedWindowMode(storage)).toBe(expected);
  });

  it("falls back to the bottom dock when storage cannot be read", () => {
    const storage = {
      getItem: () => {
        throw new Error("SecurityError");
      },
      setItem: () => {},
    };
    expect(storedWindowMode(storage)).toBe("bottom");
    expect(storedWindowMode(null)).toBe("bottom");
  });
});
