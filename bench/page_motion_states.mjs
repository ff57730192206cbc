// Chromium's whole process tree with the page in each state of its motion,
// on the full-size world with the console closed (the rack in view), and the
// time from the pointer coming over a still page to its first moving frame.
// Used by bench/page_bench.mjs.
//   looked at      the page focused (headless Chromium counts every page as
//                  focused), its theme's full motion
//   background     visible, neither focused nor under the pointer for the
//                  page's 10 s wait: still but for the open alerts' blink;
//                  the window's blur and the pointer leaving are sent to the
//                  page as a browser sends them when the player moves to
//                  another window                         target 5 % of one core
//   motion off     prefers-reduced-motion
// The desktop program's figures for the same states, and for a covered and a
// minimised window, are bench/desktop_bench.sh's.
import { leaveThePage } from "../e2e/lib/console_page.mjs";
import { readTreeCpu, treeCpuPercent } from "./lib/process_tree_cpu.mjs";

const STILL_AFTER_MS = 10_000;
const WINDOW_S = 30;
const POINTER_ENTERS = 5;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Chromium's tree over one window of WINDOW_S seconds, % of one core. */
async function treePercent() {
  const before = readTreeCpu();
  const started = performance.now();
  await sleep(WINDOW_S * 1000);
  return treeCpuPercent(before, readTreeCpu(), (performance.now() - started) / 1000);
}

/**
 * Installed before the page's script: on each pointer over a still page,
 * the time from the event to the first animation frame in which a held
 * animation's time has moved on, kept in window.__pointerEnterMs. Only
 * times are read, never written. (bench/desktop_bench.cpp times the same in
 * the desktop window.)
 */
function installPointerEnterTimer() {
  window.__pointerEnterMs = [];
  window.addEventListener(
    "pointerover",
    () => {
      if (!document.documentElement.classList.contains("motion-still")) return;
      // performance.now(), not the event's timeStamp: WebKit counts that from
      // another origin than the frames' time.
      const entered = performance.now();
      const held = document.getAnimations().filter((a) => !a.effect.target.classList.contains("alert-cue"));
      if (held.length === 0) return;
      let before = held[0].currentTime;
      const frame = (now) => {
        const time = held[0].currentTime;
        if (time !== before) return window.__pointerEnterMs.push(now - entered);
        before = time;
        if (now - entered < 5000) requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    },
    true,
  );
}

/**
 * Resolves {lookedAt, background, motionOff, pointerEnterMs[]}; `report`
 * prints each figure as it comes. The session lasts while a tab is open, so
 * `closePrevious` closes the tab before only once this one is open.
 */
export async function measureMotionStates(context, origin, closePrevious, report) {
  const page = await context.newPage();
  try {
    await page.addInitScript(installPointerEnterTimer);
    await page.goto(`${origin}/`);
    await closePrevious();
    await page.getByRole("button", { name: /^Security console/ }).waitFor();
    await page.mouse.move(400, 200);
    await sleep(5000);
    const lookedAt = await treePercent();
    report("looked at (the theme's motion)", lookedAt);

    await leaveThePage(page);
    await sleep(STILL_AFTER_MS + 2000);
    const still = await page.evaluate(() => document.documentElement.classList.contains("motion-still"));
    if (!still) throw new Error("the page did not stand still in the background");
    const background = await treePercent();
    report("background (still, open alerts blinking)", background);

    // The pointer comes in over another element than the one it left
    // (the title bar): only that makes the browser tell the page.
    for (let time = 0; time < POINTER_ENTERS; time += 1) {
      await page.mouse.move(30 + time, 30);
      await sleep(1000);
      await page.mouse.move(400, 200);
      await leaveThePage(page);
      await sleep(STILL_AFTER_MS + 2000);
    }
    const pointerEnterMs = await page.evaluate(() => window.__pointerEnterMs);

    await page.emulateMedia({ reducedMotion: "reduce" });
    await sleep(3000);
    const motionOff = await treePercent();
    report("motion off (prefers-reduced-motion)", motionOff);
    return { lookedAt, background, motionOff, pointerEnterMs };
  } finally {
    await page.close();
  }
}
