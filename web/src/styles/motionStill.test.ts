// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ALERT_CUE_CLASS, MOTION_STILL_CLASS, stillWhileAway } from "./motionStill";

const WAIT_MS = 1000;
const still = () => document.documentElement.classList.contains(MOTION_STILL_CLASS);

let focused = false;
let hovered = false;
const realMatches = Element.prototype.matches;
function pretendFocusAndHover() {
  vi.spyOn(document, "hasFocus").mockImplementation(() => focused);
  vi.spyOn(Element.prototype, "matches").mockImplementation(function (this: Element, selector: string) {
    return selector === ":hover" ? hovered : realMatches.call(this, selector);
  });
}

function leaveWindow() {
  window.dispatchEvent(new FocusEvent("blur"));
  document.body.dispatchEvent(new MouseEvent("pointerout", { bubbles: true, relatedTarget: null }));
}

/** An animation that logs every read and write of its time, in order. */
function fakeAnimation(log: string[], name: string, time: number, cue = false) {
  const target = document.createElement("span");
  if (cue) target.classList.add(ALERT_CUE_CLASS);
  let current = time;
  return {
    animationName: name,
    effect: { target },
    get currentTime() {
      log.push(`read ${name}`);
      return current;
    },
    set currentTime(value: number) {
      log.push(`write ${name} ${value}`);
      current = value;
    },
  };
}

describe("stillWhileAway", () => {
  let stop = () => {};
  beforeEach(() => {
    vi.useFakeTimers();
    pretendFocusAndHover();
    focused = false;
    hovered = false;
  });
  afterEach(() => {
    stop();
    vi.useRealTimers();
    (document as { getAnimations?: unknown }).getAnimations = undefined;
  });

  it.each([
    ["neither focused nor under the pointer", false, false, true],
    ["focused", true, false, false],
    ["under the pointer", false, true, false],
  ])("a page loaded %s stands still after the wait: %s", (_why, hasFocus, underPointer, expected) => {
    focused = hasFocus;
    hovered = underPointer;
    stop = stillWhileAway(window, { waitMs: WAIT_MS });
    vi.advanceTimersByTime(WAIT_MS - 1);
    expect(still()).toBe(false);
    vi.advanceTimersByTime(1);
    expect(still()).toBe(expected);
  });

  it.each([
    ["the pointer coming in", () => document.body.dispatchEvent(new MouseEvent("pointerover", { bubbles: true }))],
    ["focus", () => window.dispatchEvent(new FocusEvent("focus"))],
    ["a key", () => document.body.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true }))],
    ["a click", () => document.body.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }))],
  ])("lets go at once on %s, and leaving starts the wait again", (_why, lookAt) => {
    focused = true;
    stop = stillWhileAway(window, { waitMs: WAIT_MS });
    leaveWindow();
    vi.advanceTimersByTime(WAIT_MS);
    expect(still()).toBe(true);
    lookAt();
    expect(still()).toBe(false);
    leaveWindow();
    vi.advanceTimersByTime(WAIT_MS / 2);
    expect(still()).toBe(false);
    vi.advanceTimersByTime(WAIT_MS / 2);
    expect(still()).toBe(true);
  });

  it("a pointer moving between the page's own elements is not leaving", () => {
    hovered = true;
    stop = stillWhileAway(window, { waitMs: WAIT_MS });
    document.body.dispatchEvent(new MouseEvent("pointerout", { bubbles: true, relatedTarget: document.documentElement }));
    vi.advanceTimersByTime(WAIT_MS * 3);
    expect(still()).toBe(false);
  });

  it("moves every held animation on by the time it stood still, all reads before any write, the cue untouched", () => {
    const log: string[] = [];
    const animations = [fakeAnimation(log, "light", 500), fakeAnimation(log, "cue", 700, true), fakeAnimation(log, "packet", 20)];
    document.getAnimations = () => animations as unknown as Animation[];
    stop = stillWhileAway(window, { waitMs: WAIT_MS });
    vi.advanceTimersByTime(WAIT_MS);
    vi.advanceTimersByTime(4000);
    window.dispatchEvent(new FocusEvent("focus"));
    expect(log).toEqual(["read light", "read packet", "write light 4500", "write packet 4020"]);
  });

  it("leaves a paused world's animations where the pause froze them", () => {
    const log: string[] = [];
    const animations = [fakeAnimation(log, "light", 500)];
    document.getAnimations = () => animations as unknown as Animation[];
    stop = stillWhileAway(window, { waitMs: WAIT_MS, frozen: () => true });
    vi.advanceTimersByTime(WAIT_MS * 5);
    window.dispatchEvent(new FocusEvent("focus"));
    expect(still()).toBe(false);
    expect(log).toEqual(["read light", "write light 500"]);
  });

  it("holds each element as it looked while its animation is away, and gives its own inline style back", () => {
    const log: string[] = [];
    const packet = fakeAnimation(log, "packet", 20);
    const element = packet.effect.target;
    element.style.opacity = "0.5";
    document.getAnimations = () => [packet] as unknown as Animation[];
    const realComputedStyle = window.getComputedStyle;
    vi.spyOn(window, "getComputedStyle").mockImplementation((target) =>
      target === element
        ? ({ transform: "matrix(1, 0, 0, 1, 40, 0)", opacity: "0.8" } as CSSStyleDeclaration)
        : realComputedStyle(target),
    );
    stop = stillWhileAway(window, { waitMs: WAIT_MS });
    vi.advanceTimersByTime(WAIT_MS);
    expect([element.style.transform, element.style.opacity]).toEqual(["matrix(1, 0, 0, 1, 40, 0)", "0.8"]);
    window.dispatchEvent(new FocusEvent("focus"));
    expect([element.style.transform, element.style.opacity]).toEqual(["", "0.5"]);
  });

  it("stopping lets go and stops watching", () => {
    stop = stillWhileAway(window, { waitMs: WAIT_MS });
    vi.advanceTimersByTime(WAIT_MS);
    stop();
    expect(still()).toBe(false);
    leaveWindow();
    vi.advanceTimersByTime(WAIT_MS * 2);
    expect(still()).toBe(false);
  });
});
