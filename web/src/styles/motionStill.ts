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
 * animation holds where it stands except the open-alert blink, so a glance
 * still shows that something is wrong while the engine draws almost nothing.
 * Focus, the pointer coming in, a key, a click or the wheel let everything go
 * at once.
 *
 * Holding is done by taking the animations away (the root class; theme.css)
 * with each element's animated transform and opacity written inline, so it
 * looks as it did. Paused animations were not enough: WebKit keeps a layer
 * for each, and redrawing some 200 of them on every refresh cost two thirds
 * of the background's CPU.
 *
 * On letting go the inline values are taken back and each animation the
 * theme starts again is moved on to where it stood plus the time it stood
 * still, so the rack is where the theme's timing would have it and the lights
 * stay in step with each other (a paused world's stay where the pause froze
 * them). Every read comes before the first write: a read after a write makes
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
  let held: HeldAnimation[] = [];

  const standStill = () => {
    timer = null;
    if (focused || hovered || stillSince !== null) return;
    stillSince = page.performance.now();
    held = holdWhereTheyStand(page, document);
    root.classList.add(MOTION_STILL_CLASS);
  };

  const letGo = () => {
    if (stillSince === null) return;
    const stoodStill = frozen() ? 0 : page.performance.now() - stillSince;
    stillSince = null;
    root.classList.remove(MOTION_STILL_CLASS);
    goOnFromWhereTheyStood(document, held, stoodStill);
    held = [];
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

/** An animation taken away while the page stands still, and how its element looked. */
interface HeldAnimation {
  target: ElementCSSInlineStyle & Element;
  name: string;
  time: number;
  /** The element's own inline values, given back on letting go. */
  inline: { transform: string; opacity: string };
}

/** Reads every animation but the cue, then writes each element's animated look inline. */
function holdWhereTheyStand(page: Window, document: Document): HeldAnimation[] {
  if (typeof document.getAnimations !== "function") return [];
  const read = document
    .getAnimations()
    .filter((animation) => !cueOf(animation))
    .flatMap((animation) => {
      const target = (animation.effect as KeyframeEffect | null)?.target as (ElementCSSInlineStyle & Element) | null;
      const name = (animation as CSSAnimation).animationName;
      const time = animation.currentTime;
      if (!target?.style || typeof name !== "string" || typeof time !== "number") return [];
      const looks = page.getComputedStyle(target);
      return [
        {
          held: {
            target,
            name,
            time,
            inline: { transform: target.style.transform, opacity: target.style.opacity },
          },
          looks: { transform: looks.transform, opacity: looks.opacity },
        },
      ];
    });
  for (const { held, looks } of read) {
    held.target.style.transform = looks.transform;
    held.target.style.opacity = looks.opacity;
  }
  return read.map(({ held }) => held);
}

/** Gives the inline values back, then moves each animation the theme starts again to where it stood plus `ms`. */
function goOnFromWhereTheyStood(document: Document, held: HeldAnimation[], ms: number): void {
  if (held.length === 0 || typeof document.getAnimations !== "function") return;
  for (const { target, inline } of held) {
    target.style.transform = inline.transform;
    target.style.opacity = inline.opacity;
  }
  const stood = new Map(held.map((entry) => [heldKey(entry.target, entry.name), entry.time]));
  const restarted = document.getAnimations().flatMap((animation) => {
    const target = (animation.effect as KeyframeEffect | null)?.target;
    const time = target ? stood.get(heldKey(target, (animation as CSSAnimation).animationName)) : undefined;
    return time === undefined ? [] : [{ animation, time }];
  });
  for (const { animation, time } of restarted) animation.currentTime = time + ms;
}

// Elements are told apart by identity: a number per element, kept weakly.
const elementNumbers = new WeakMap<Element, number>();
let nextElementNumber = 0;
function heldKey(target: Element, name: string): string {
  let number = elementNumbers.get(target);
  if (number === undefined) {
    number = nextElementNumber++;
    elementNumbers.set(target, number);
  }
  return `${number} ${name}`;
}

function cueOf(animation: Animation): boolean {
  const target = (animation.effect as KeyframeEffect | null)?.target;
  return target?.classList.contains(ALERT_CUE_CLASS) ?? false;
}
