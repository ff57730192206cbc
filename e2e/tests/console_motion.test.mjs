// The scene's motion as the theme describes it, at each window size that
// shows the rack: which animation each moving part runs, for how long and how
// late, where packets, uplink dots and unit lights stand at chosen moments,
// and a frame strip of the scene per size (build/artifacts/e2e/motion-*.png)
// for a person to look at. The parts are stepped so that they draw fewer
// frames; these checks hold the steps to the theme's keyframes.
//
// The world is the layout tests' one (three tiles: WEB-01 online and under
// the first alert, DB-01 online, STORE-01 not deployed), paused, so the page
// holds still; every animation is then sought to the same moment through the
// Web Animations interface, which is what a frame of the running scene shows
// at that moment after all parts started together.
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { openConsole } from "../lib/browser.mjs";
import { artifactsDirectory } from "../lib/paths.mjs";
import { prepareThreeTileWorld } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 90_000 };

// The window modes' sizes that show the scene (the compact strip has none).
const SIZES = [
  { name: "bottom-closed", mode: "Bottom dock", consoleOpen: false, viewport: { width: 1100, height: 330 } },
  { name: "bottom-open", mode: "Bottom dock", consoleOpen: true, viewport: { width: 1100, height: 730 } },
  { name: "floating-closed", mode: "Floating window", consoleOpen: false, viewport: { width: 1100, height: 400 } },
  { name: "right-closed", mode: "Right dock", consoleOpen: false, viewport: { width: 390, height: 900 } },
  { name: "right-open", mode: "Right dock", consoleOpen: true, viewport: { width: 760, height: 900 } },
];

const SPARKLINE_BARS = 16;

// DB-01's unit lights in the page's order, each with the theme's delay: the
// second unit 0.6 s late, the third 1.3 s, and every second light 0.4 s
// later than its unit.
const UNIT_LIGHTS = [0, 1, 2].flatMap((unit) =>
  [0, 1, 2].map((light) => ({
    selector: `[aria-label="Inspect DB-01"] .rack-unit.unit-${unit} .light:nth-child(${light + 1})`,
    name: "blink",
    duration: 2.7,
    delay: [0, 0.6, 1.3][unit] + (light === 1 ? 0.4 : 0),
  })),
);

// The theme's animations: name, duration and delay (seconds) of each moving part.
const THEME = [
  ...UNIT_LIGHTS,
  ...Array.from({ length: SPARKLINE_BARS }, (_, bar) => ({
    selector: `[aria-label="Inspect DB-01"] .sparkline span:nth-child(${bar + 1})`,
    name: "graph",
    duration: 4,
    delay: bar * 0.12,
  })),
  { selector: ".packet.p1", name: "packet", duration: 6, delay: 0 },
  { selector: ".packet.p2", name: "packet", duration: 6, delay: 2 },
  { selector: ".packet.p3", name: "packet", duration: 6, delay: 4 },
  { selector: ".uplink-dot:nth-child(1)", name: "down", duration: 2, delay: 0 },
  { selector: ".uplink-dot:nth-child(2)", name: "down", duration: 2, delay: 1 },
  { selector: '[aria-label="Inspect WEB-01"] .rack-name .status-dot', name: "blink", duration: 2, delay: 0 },
];

/** The theme's keyframes as functions of the time into an iteration (seconds). */
const theme = {
  // From the left edge, invisible, to 95 % of the bus; 0.8 from 8 % to 80 %.
  packet(seconds, busWidth) {
    const progress = seconds / 6;
    let opacity = 0.8;
    if (progress < 0.08) opacity = (0.8 * progress) / 0.08;
    if (progress > 0.8) opacity = (0.8 * (1 - progress)) / 0.2;
    return { x: 0.95 * busWidth * progress, opacity };
  },
  // From the top, invisible, to 22 px down; fully visible from 20 % to 80 %.
  down(seconds) {
    const progress = seconds / 2;
    return { y: 22 * progress, opacity: Math.min(1, progress / 0.2, (1 - progress) / 0.2) };
  },
  // Opacity 1 until 65 %, 0.3 from 70 % to 85 %, 1 again at 100 %; null in
  // the two fades, where a stepped blink takes a value between.
  blink(seconds, duration) {
    const progress = seconds / duration;
    if (progress <= 0.65) return 1;
    if (progress >= 0.7 && progress <= 0.85) return 0.3;
    return null;
  },
};

// Moments to look at (seconds after every part started), spread over the
// packets' 6 s so that each part is seen in each of its phases.
const MOMENTS = [0.05, 0.3, 0.75, 1.2, 1.95, 2.05, 2.6, 3.4, 4.5, 5.3, 5.9];
const STRIP_MOMENTS = [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5];

const button = (page, name) => page.getByRole("button", { name, exact: true });
const consoleButton = (page) => page.getByRole("button", { name: /^Security console/ });

async function arrange(page, { mode, consoleOpen, viewport }) {
  await button(page, mode).click();
  const open = (await consoleButton(page).getAttribute("aria-expanded")) === "true";
  if (open !== consoleOpen) await consoleButton(page).click();
  await consoleButton(page).and(page.locator(`[aria-expanded="${consoleOpen}"]`)).waitFor();
  await page.setViewportSize(viewport);
}

/** Seeks every animation on the page to `seconds` and waits for it to be drawn. */
async function seekAll(page, seconds) {
  await page.evaluate(async (milliseconds) => {
    for (const animation of document.getAnimations()) animation.currentTime = milliseconds;
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  }, seconds * 1000);
}

/**
 * Name, duration and delay (seconds) of the animation running on each
 * selector's element; null for an element this size does not draw (the
 * third rack unit of a low window).
 */
function timings(page, selectors) {
  return page.evaluate((wanted) => {
    const running = new Map(document.getAnimations().map((animation) => [animation.effect.target, animation]));
    return wanted.map((selector) => {
      const element = document.querySelector(selector);
      if (element && element.getClientRects().length === 0) return null;
      const animation = element && running.get(element);
      if (!animation) return { selector, missing: true };
      const timing = animation.effect.getTiming();
      return {
        selector,
        name: animation.animationName,
        duration: Number(timing.duration) / 1000,
        delay: Number((timing.delay / 1000).toFixed(3)),
        iterations: timing.iterations,
      };
    });
  }, selectors);
}

/** Where the first packet, the first uplink dot and DB-01's lights stand now. */
function positions(page) {
  return page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    const matrix = (selector) => new DOMMatrixReadOnly(style(selector).transform);
    const lights = [...document.querySelectorAll('[aria-label="Inspect DB-01"] .light')];
    const drawn = (light) => light.getClientRects().length > 0;
    return {
      busWidth: document.querySelector(".network-bus").clientWidth,
      packet: { x: matrix(".packet.p1").m41, opacity: Number(style(".packet.p1").opacity) },
      dot: { y: matrix(".uplink-dot").m42, opacity: Number(style(".uplink-dot").opacity) },
      lights: lights.map((light) => (drawn(light) ? Number(getComputedStyle(light).opacity) : null)),
    };
  });
}

/** One picture of the scene per moment, stacked with its time, as <artifacts>/<name>.png. */
async function saveFrameStrip(context, page, name) {
  const frames = [];
  for (const seconds of STRIP_MOMENTS) {
    await seekAll(page, seconds);
    const picture = await page.locator(".infrastructure").screenshot();
    frames.push({ seconds, data: picture.toString("base64") });
  }
  const rows = frames
    .map(
      ({ seconds, data }) =>
        `<figure><figcaption>${seconds.toFixed(1)} s</figcaption><img src="data:image/png;base64,${data}"></figure>`,
    )
    .join("");
  const strip = await context.newPage();
  try {
    await strip.setContent(
      `<!doctype html><style>body{margin:0;background:#101719;color:#dbe3e2;font:11px monospace}` +
        `figure{margin:0 0 6px;display:flex;gap:8px;align-items:flex-start}figcaption{flex:0 0 56px;padding-top:4px;white-space:nowrap}` +
        `img{display:block}</style>${rows}`,
    );
    await mkdir(artifactsDirectory, { recursive: true });
    const file = path.join(artifactsDirectory, `${name}.png`);
    await writeFile(file, await strip.screenshot({ fullPage: true }));
  } finally {
    await strip.close();
  }
}

describe("the scene's motion at the window modes' sizes", () => {
  let dataDirectory;
  let server;
  let browser;

  before(async () => {
    dataDirectory = await prepareThreeTileWorld();
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, SIZES[0].viewport);
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  for (const size of SIZES) {
    const { width, height } = size.viewport;
    test(`${size.name} at ${width} × ${height}`, TEST_LIMIT, async () => {
      const { page, context } = browser;
      await arrange(page, size);
      await button(page, "Resume simulation").waitFor();

      const running = await timings(
        page,
        THEME.map(({ selector }) => selector),
      );
      const drawn = THEME.filter((_, index) => running[index] !== null);
      assert.ok(drawn.length >= THEME.length - 3, `only ${drawn.length} of ${THEME.length} moving parts drawn`);
      assert.deepEqual(
        running.filter((timing) => timing !== null),
        drawn.map(({ selector, name, duration, delay }) => ({
          selector,
          name,
          duration,
          delay: Number(delay.toFixed(3)),
          iterations: Infinity,
        })),
      );

      for (const seconds of MOMENTS) {
        await seekAll(page, seconds);
        const now = await positions(page);
        const packet = theme.packet(seconds % 6, now.busWidth);
        assert.ok(Math.abs(now.packet.x - packet.x) < 0.5, `packet at ${seconds} s: x ${now.packet.x}, theme ${packet.x}`);
        assert.ok(Math.abs(now.packet.opacity - packet.opacity) < 0.01, `packet at ${seconds} s: opacity`);

        // One step per pixel: never more than a pixel, or a pixel's share of
        // a fade, behind the theme.
        const dot = theme.down(seconds % 2);
        assert.ok(dot.y - now.dot.y >= -0.001 && dot.y - now.dot.y < 1, `uplink dot at ${seconds} s: y ${now.dot.y}, theme ${dot.y}`);
        assert.ok(Math.abs(now.dot.opacity - dot.opacity) <= 0.23, `uplink dot at ${seconds} s: opacity ${now.dot.opacity}, theme ${dot.opacity}`);

        now.lights.forEach((opacity, index) => {
          const local = seconds - UNIT_LIGHTS[index].delay;
          if (opacity === null || local < 0) return;
          const wanted = theme.blink(local % 2.7, 2.7);
          if (wanted !== null) assert.equal(opacity, wanted, `light ${index} of DB-01 at ${seconds} s`);
        });
      }

      await saveFrameStrip(context, page, `motion-${size.name}-${width}x${height}`);
    });
  }
});
