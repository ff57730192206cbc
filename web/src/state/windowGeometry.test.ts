import { describe, expect, it } from "vitest";
import type { WindowMode } from "./consoleState";
import { logicalWorkArea, windowGeometry } from "./windowGeometry";

const laptop = { x: 0, y: 25, width: 1440, height: 900 };

describe("window geometry", () => {
  it.each([
    ["bottom", false, laptop, { width: 1100, height: 330, left: 170, top: 595 }],
    ["bottom", true, laptop, { width: 1100, height: 730, left: 170, top: 195 }],
    ["right", false, laptop, { width: 390, height: 900, left: 1050, top: 25 }],
    ["right", true, laptop, { width: 760, height: 900, left: 680, top: 25 }],
    ["floating", false, laptop, { width: 1100, height: 400, left: 170, top: 275 }],
    ["floating", true, laptop, { width: 1100, height: 730, left: 170, top: 110 }],
    ["collapsed", false, laptop, { width: 520, height: 120, left: 920, top: 805 }],
    // A work area narrower than the window: full width at its left edge.
    ["bottom", false, { x: 10, y: 0, width: 900, height: 700 }, { width: 900, height: 330, left: 10, top: 370 }],
    ["floating", true, { x: 10, y: 0, width: 900, height: 700 }, { width: 900, height: 700, left: 10, top: 0 }],
    // The strip keeps its height on a work area lower than it.
    ["collapsed", false, { x: 0, y: 0, width: 400, height: 100 }, { width: 400, height: 120, left: 0, top: -20 }],
    // Positions are not rounded.
    ["bottom", false, { x: 0, y: 0, width: 1101, height: 800 }, { width: 1100, height: 330, left: 0.5, top: 470 }],
  ] as const)("%s (open %s) on %j", (mode, open, area, expected) => {
    expect(windowGeometry(mode as WindowMode, open, area)).toEqual(expected);
  });

  it("divides the shell's physical pixels by the scale factor", () => {
    const monitor = { scale_factor: 2, work_area: { position: { x: 0, y: 50 }, size: { width: 2880, height: 1800 } } };
    expect(logicalWorkArea(monitor)).toEqual(laptop);
    expect(windowGeometry("bottom", false, logicalWorkArea(monitor))).toEqual({ width: 1100, height: 330, left: 170, top: 595 });
  });
});
