// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { holdMotionWhileHidden, MOTION_HELD_CLASS } from "./motionHold";

let visibility: DocumentVisibilityState = "visible";
Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });

function becomes(state: DocumentVisibilityState) {
  visibility = state;
  document.dispatchEvent(new Event("visibilitychange"));
}

const held = () => document.documentElement.classList.contains(MOTION_HELD_CLASS);

describe("holdMotionWhileHidden", () => {
  let stop = () => {};
  afterEach(() => {
    stop();
    visibility = "visible";
  });

  it.each([
    ["a page loaded in view", "visible", false],
    ["a page loaded in a background tab or a minimised window", "hidden", true],
  ] as const)("%s: held %s from the start", (_why, state, expected) => {
    visibility = state;
    stop = holdMotionWhileHidden(document);
    expect(held()).toBe(expected);
  });

  it("holds while hidden and lets go each time the page is seen again", () => {
    stop = holdMotionWhileHidden(document);
    const seen = (["hidden", "visible", "hidden", "hidden", "visible"] as const).map((state) => {
      becomes(state);
      return held();
    });
    expect(seen).toEqual([true, false, true, true, false]);
  });

  it("stops watching and lets go when stopped", () => {
    stop = holdMotionWhileHidden(document);
    becomes("hidden");
    stop();
    expect(held()).toBe(false);
    becomes("hidden");
    expect(held()).toBe(false);
  });
});
