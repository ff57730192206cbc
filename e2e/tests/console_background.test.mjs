// A page left in the background stands still: visible, but neither focused
// nor under the pointer for the wait, every animation holds where it stands
// (taken away, each element's look written inline) but the open-alert
// blink; the pointer coming in lets everything go at once.
// The field guide's "Motion while in the background" setting keeps the full
// motion instead, and is remembered across a reload.
//
// Headless Chromium counts every page as focused and has no pointer outside
// the page, so the test sends the page the two events a real browser sends
// when the player moves to another window (the window's blur, and the
// pointer leaving for nothing); the way back is a real pointer move.
// A frame strip of each state is saved as build/artifacts/e2e/background-*.png.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { openConsole } from "../lib/browser.mjs";
import { leaveThePage } from "../lib/console_page.mjs";
import { artifactsDirectory } from "../lib/paths.mjs";
import { prepareThreeTileWorld } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 90_000 };
// The page's wait, shortened for the test through the page's storage.
const STILL_AFTER_MS = 1500;
const CUE = '[aria-label="Inspect WEB-01"] .rack-name .status-dot';

/** How far the cue's animation and every other CSS animation moved in `ms` (those there throughout). */
async function progressOver(page, ms) {
  return page.evaluate(
    async ({ ms, cue }) => {
      const cueElement = document.querySelector(cue);
      const times = () =>
        new Map(
          document
            .getAnimations()
            .filter((animation) => animation.animationName !== undefined)
            .map((animation) => [animation, animation.currentTime]),
        );
      const first = times();
      await new Promise((resolve) => setTimeout(resolve, ms));
      const moved = [...times()]
        .filter(([animation]) => first.has(animation))
        .map(([animation, time]) => ({ cue: animation.effect.target === cueElement, moved: time - first.get(animation) }));
      return {
        cue: moved.filter((entry) => entry.cue).map((entry) => entry.moved),
        others: moved.filter((entry) => !entry.cue).map((entry) => entry.moved),
      };
    },
    { ms, cue: CUE },
  );
}

async function saveFrameStrip(context, page, name) {
  const frames = [];
  for (const seconds of [0, 0.7, 1.4, 2.1]) {
    if (seconds > 0) await page.waitForTimeout(700);
    frames.push({ seconds, data: (await page.locator(".infrastructure").screenshot()).toString("base64") });
  }
  const rows = frames
    .map(
      ({ seconds, data }) =>
        `<figure><figcaption>+${seconds.toFixed(1)} s</figcaption><img src="data:image/png;base64,${data}"></figure>`,
    )
    .join("");
  const strip = await context.newPage();
  try {
    await strip.setContent(
      `<!doctype html><style>body{margin:0;background:#101719;color:#dbe3e2;font:11px monospace}` +
        `figure{margin:0 0 6px;display:flex;gap:8px;align-items:flex-start}figcaption{flex:0 0 56px;padding-top:4px}` +
        `img{display:block}</style>${rows}`,
    );
    await mkdir(artifactsDirectory, { recursive: true });
    await writeFile(path.join(artifactsDirectory, `${name}.png`), await strip.screenshot({ fullPage: true }));
  } finally {
    await strip.close();
  }
}

/**
 * Rests the pointer where nothing under it changes, and lets a frame pass.
 * The leave is only made up: the test's pointer stays over the page, so
 * when a dialog closes under it Chromium tells the page of the pointer
 * coming over whatever is there now, after the made-up leave.
 */
async function settlePointer(page) {
  await page.mouse.move(550, 160);
  await page.getByRole("dialog").waitFor({ state: "detached" });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

const isStill = (page) => page.evaluate(() => document.documentElement.classList.contains("motion-still"));

describe("the page in the background", () => {
  let dataDirectory;
  let server;
  let browser;
  before(async () => {
    dataDirectory = await prepareThreeTileWorld({ paused: false });
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, { width: 1100, height: 330 });
    const { page } = browser;
    await page.evaluate((ms) => localStorage.setItem("vantorr-still-after-ms", String(ms)), STILL_AFTER_MS);
    await page.reload();
    await page.getByRole("button", { name: /^Security console/ }).waitFor();
    await page.locator(`.rack-item.suspicious ${".rack-name .status-dot"}`).waitFor();
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("stands still after the wait with the alert cue blinking, and moves again when the pointer comes in", TEST_LIMIT, async () => {
    const { page, context } = browser;
    await settlePointer(page);
    await page.evaluate(() => {
      // By element and animation name: standing still takes the animations
      // away, and the ones that run again afterwards are new objects.
      // CSS animations only: a transition runs to its end, still or not.
      window.offsetsBeforeStill = new Map();
      for (const animation of document.getAnimations().filter((each) => each.animationName !== undefined)) {
        const byName = window.offsetsBeforeStill.get(animation.effect.target) ?? new Map();
        byName.set(animation.animationName, document.timeline.currentTime - animation.currentTime);
        window.offsetsBeforeStill.set(animation.effect.target, byName);
      }
    });
    await leaveThePage(page);
    await page.waitForTimeout(STILL_AFTER_MS / 2);
    assert.equal(await isStill(page), false, "still before the wait is over");
    await page.waitForFunction(() => document.documentElement.classList.contains("motion-still"));

    const still = await progressOver(page, 600);
    assert.deepEqual(still.others, [], "every animation but the cue is taken away");
    const heldInline = await page.evaluate(
      () => [...document.querySelectorAll(".packet, .sparkline span")].filter((element) => element.style.transform).length,
    );
    assert.ok(heldInline > 10, `elements held as they looked, inline: ${heldInline}`);
    assert.equal(still.cue.length, 1);
    assert.ok(still.cue[0] >= 500, `the cue blinks on: ${still.cue[0]} ms in 600 ms`);
    await saveFrameStrip(context, page, "background-still");

    // Where the theme's timing would have it: each animation is as far
    // behind the document's clock as it was before the page stood still.
    // Onto another element: the pointer is over the page again.
    await page.mouse.move(30, 30);
    assert.equal(await isStill(page), false);
    const drift = await page.evaluate(() =>
      document
        .getAnimations()
        .filter((animation) => window.offsetsBeforeStill.get(animation.effect.target)?.has(animation.animationName))
        .map(
          (animation) =>
            document.timeline.currentTime -
            animation.currentTime -
            window.offsetsBeforeStill.get(animation.effect.target).get(animation.animationName),
        ),
    );
    assert.ok(drift.length > 10, `animations seen on both sides: ${drift.length}`);
    for (const ms of drift) assert.ok(Math.abs(ms) < 100, `back in step within ${ms} ms`);

    const moving = await progressOver(page, 600);
    assert.ok(moving.others.length > 10, `the rack's animations, running again: ${moving.others.length}`);
    assert.ok(Math.min(...moving.others) >= 500, `every animation runs again: ${Math.min(...moving.others)} ms in 600 ms`);
    await saveFrameStrip(context, page, "background-looked-at");
  });

  test("the field guide's setting keeps the full motion, across a reload", TEST_LIMIT, async () => {
    const { page } = browser;
    await page.getByRole("button", { name: "Field guide" }).click();
    await page.getByRole("radio", { name: "full" }).check();
    await page.getByRole("button", { name: "Close field guide" }).click();
    await page.reload();
    await page.getByRole("button", { name: /^Security console/ }).waitFor();
    await leaveThePage(page);
    await page.waitForTimeout(STILL_AFTER_MS * 2);
    assert.equal(await isStill(page), false, "full motion in the background");
    await page.getByRole("button", { name: "Field guide" }).click();
    assert.equal(await page.getByRole("radio", { name: "full" }).isChecked(), true, "remembered");
    await page.getByRole("radio", { name: "still (default)" }).check();
    await page.getByRole("button", { name: "Close field guide" }).click();
    await settlePointer(page);
    await leaveThePage(page);
    await page.waitForFunction(() => document.documentElement.classList.contains("motion-still"));
  });
});
