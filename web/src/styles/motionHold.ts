/** The class on the document's root element while every animation is held. */
export const MOTION_HELD_CLASS = "motion-held";

/**
 * Holds every animation of the page where it stands while nobody can see the
 * page — a browser tab in the background, or the desktop window minimised,
 * hidden or covered (the desktop program has its web view report itself
 * hidden then) — and lets them go on from there when it is seen again.
 * A held animation draws no frames; an unseen one that kept running would
 * still cost the CPU every frame in some engines, and one restarted on return
 * would jump back to its first frame. Resolves a function that stops watching.
 */
export function holdMotionWhileHidden(document: Document): () => void {
  const root = document.documentElement;
  const follow = () => root.classList.toggle(MOTION_HELD_CLASS, document.visibilityState === "hidden");
  follow();
  document.addEventListener("visibilitychange", follow);
  return () => {
    document.removeEventListener("visibilitychange", follow);
    root.classList.remove(MOTION_HELD_CLASS);
  };
}
