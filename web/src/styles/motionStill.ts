/** The class on the document's root element while the page stands still in the background. */
export const MOTION_STILL_CLASS = "motion-still";
/** The one element that keeps its animation while the page stands still: the open-alert blink. */
export const ALERT_CUE_CLASS = "alert-cue";
/** How long the page waits, unfocused and unhovered, before it stands still. */
export const STILL_AFTER_MS = 10_000;

export interface StillOptions {
  /** Defaults to STILL_AFTER_MS; tests pass a shorter wait. */
  waitMs?: number;
  /**
   * Whether the world's pause freezes the animations right now. Coming back
   * to a paused world leaves every animation where the pause froze it.
   */
  frozen?: () => boolean;
}

// Anything that means the player is at the window again. The mouse events
// beside the pointer events: WebKitGTK tells a page of the pointer coming
// back over an unfocused window with a mouse move it makes up itself.
const LOOKED_AT_EVENTS = ["focus", "pointerover", "mouseover", "pointerdown", "keydown", "wheel"] as const;
const POINTER_IN_EVENTS = new Set(["pointerover", "mouseover"]);
// Heard before the page's own handlers, and never cancelled here: passive
// lets the engine scroll on the wheel without waiting for this listener.
const LOOKED_AT_LISTENING = { capture: true, passive: true } as const;

/**
 * Lets the page stand still while the player works in another window: after
 * `waitMs` without focus and without the pointer over the page, every
 * animation holds where it stands (the root class; theme.css) except the
 * open-alert blink, so a glance still shows that something is wrong while
 * the engine draws almost nothing. Focus, the pointer coming in, a key, a
 * click or the wheel let everything go at once.
 *
 * On letting go, each held animation is moved on by the time it stood still,
 * so the rack is where the theme's timing would have it and the lights stay
 * in step with each other. Only `currentTime` is written, and every read comes
 * before the first write: pausing and playing animations one by one broke
 * the world's pause and the hidden-page hold, and a read after a write makes
 * the engine recalculate style for each animation.
 *
 * Returns a function that stops watching and lets everything go.
 */
export function stillWhileAway(page: Window, options: StillOptions = {}): () => void {
  const waitMs = options.waitMs ?? STILL_AFTER_MS;
  const frozen = options.frozen ?? (() => false);
  const document = page.document;
  const root = document.documentElement;
  let focused = document.hasFocus();
  let hovered = root.matches(":hover");
  let timer: ReturnType<typeof setTimeout> | null = null;
  let stillSince: number | null = null;

  const standStill = () => {
    timer = null;
    if (focused || hovered || stillSince !== null) return;
    stillSince = page.performance.now();
    root.classList.add(MOTION_STILL_CLASS);
  };

  const letGo = () => {
    if (stillSince === null) return;
    const stoodStill = page.performance.now() - stillSince;
    stillSince = null;
    if (!frozen()) catchUp(document, stoodStill);
    root.classList.remove(MOTION_STILL_CLASS);
  };

  const lookedAt = () => {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    letGo();
  };

  const waitIfAway = () => {
    if (focused || hovered || timer !== null || stillSince !== null) return;
    timer = setTimeout(standStill, waitMs);
  };

  const onLookedAt = (event: Event) => {
    if (event.type === "focus") focused = true;
    if (POINTER_IN_EVENTS.has(event.type)) hovered = true;
    lookedAt();
    // A key or a click on a page that lost focus without a blur event (a
    // window manager that raises no focus events) still starts the wait again.
    waitIfAway();
  };
  const onBlur = () => {
    focused = false;
    waitIfAway();
  };
  // The pointer left the page when it leaves an element for nothing.
  const onPointerOut = (event: Event) => {
    if ((event as MouseEvent).relatedTarget !== null) return;
    hovered = false;
    waitIfAway();
  };

  for (const type of LOOKED_AT_EVENTS) page.addEventListener(type, onLookedAt, LOOKED_AT_LISTENING);
  page.addEventListener("blur", onBlur);
  document.addEventListener("pointerout", onPointerOut);
  document.addEventListener("mouseout", onPointerOut);
  waitIfAway();

  return () => {
    for (const type of LOOKED_AT_EVENTS) page.removeEventListener(type, onLookedAt, LOOKED_AT_LISTENING);
    page.removeEventListener("blur", onBlur);
    document.removeEventListener("pointerout", onPointerOut);
    document.removeEventListener("mouseout", onPointerOut);
    lookedAt();
  };
}

/** Moves every held animation on by `ms`, reading them all before writing any. */
function catchUp(document: Document, ms: number): void {
  if (typeof document.getAnimations !== "function") return;
  const held = document
    .getAnimations()
    .filter((animation) => !cueOf(animation))
    .map((animation) => ({ animation, time: animation.currentTime }));
  for (const { animation, time } of held) {
    if (typeof time === "number") animation.currentTime = time + ms;
  }
}

function cueOf(animation: Animation): boolean {
  const target = (animation.effect as KeyframeEffect | null)?.target;
  return target?.classList.contains(ALERT_CUE_CLASS) ?? false;
}
