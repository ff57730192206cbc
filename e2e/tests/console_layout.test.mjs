// The console's frame at the sizes its window modes give the window: what
// each size range hides or shows, the frame's measures and colours, the
// window-mode buttons, the compact strip, and the animations (frozen while
// the world is paused, switched off when the system asks for less motion).
// In browser mode the page does not size its window, so the test chooses a
// mode with its button and then gives the page the size that mode makes.
//
// The world is prepared by vantorr-sim with three tiles in three states
// (WEB-01 online and under the first alert, DB-01 online, STORE-01 not yet
// deployed) and paused just after the first alert, like the investigation
// tests, so that the pictures hold still.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { prepareThreeTileWorld } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };

const ALERT_SUMMARY = "Authentication anomaly on WEB-01";
const ALERT_STRIP = "Authentication anomaly · WEB-01";

const WINDOW_BUTTONS = ["Resume simulation", "Toggle always on top", "Minimize window"];
const MODE_BUTTONS = ["Bottom dock", "Right dock", "Floating window", "Collapse game"];

const button = (page, name) => page.getByRole("button", { name, exact: true });

/**
 * What a player can see, by name. Each entry finds one thing; the size table
 * below says for each size whether it is shown.
 */
const PARTS = {
  versionTag: (page) => page.getByText("PREVIEW 0.1", { exact: true }),
  consoleSummary: (page) => page.getByText(ALERT_SUMMARY, { exact: true }),
  localSimulation: (page) => page.getByText("LOCAL SIMULATION", { exact: true }),
  consoleId: (page) => page.getByText("SOC / 01", { exact: true }),
  guideCaption: (page) => page.getByText("Field guide", { exact: true }),
  workspacePath: (page) => page.getByText("production", { exact: true }),
  eyebrow: (page) => page.getByText("YOUR LITTLE CORNER OF THE INTERNET", { exact: true }),
  sceneHeading: (page) => page.getByRole("heading", { name: "Small rack. Big responsibility." }),
  sceneNote: (page) => page.locator("aside", { hasText: "SUSPICIOUS ACTIVITY" }),
  thirdRackUnit: (page) => page.getByRole("button", { name: "Inspect WEB-01" }).locator(".rack-unit.unit-2"),
  footer: (page) => page.getByText("SQLite autosave", { exact: true }),
  compactStrip: (page) => page.locator(".collapsed-content"),
};

// The sizes the window modes produce, each with the parts it shows (true)
// and hides (false), the window buttons it shows, and the console's height
// range as fractions of the window height (basis) and a floor in pixels.
const SIZES = [
  {
    name: "bottom-closed",
    mode: "Bottom dock",
    consoleOpen: false,
    viewport: { width: 1100, height: 330 },
    windowButtons: WINDOW_BUTTONS,
    shows: {
      versionTag: true,
      consoleSummary: true,
      localSimulation: true,
      consoleId: false,
      guideCaption: true,
      workspacePath: true,
      eyebrow: false,
      sceneHeading: true,
      sceneNote: true,
      thirdRackUnit: false,
      footer: true,
      compactStrip: false,
    },
  },
  {
    name: "bottom-open",
    mode: "Bottom dock",
    consoleOpen: true,
    viewport: { width: 1100, height: 730 },
    windowButtons: WINDOW_BUTTONS,
    console: { basis: 0.42, floor: 200 },
    shows: {
      versionTag: true,
      consoleSummary: true,
      localSimulation: true,
      consoleId: true,
      guideCaption: true,
      workspacePath: true,
      eyebrow: true,
      sceneHeading: true,
      sceneNote: true,
      thirdRackUnit: true,
      footer: true,
      compactStrip: false,
    },
  },
  {
    name: "floating-closed",
    mode: "Floating window",
    consoleOpen: false,
    viewport: { width: 1100, height: 400 },
    windowButtons: WINDOW_BUTTONS,
    shows: {
      versionTag: true,
      consoleSummary: true,
      localSimulation: true,
      consoleId: false,
      guideCaption: true,
      workspacePath: true,
      eyebrow: false,
      sceneHeading: true,
      sceneNote: true,
      thirdRackUnit: false,
      footer: true,
      compactStrip: false,
    },
  },
  {
    name: "right-closed",
    mode: "Right dock",
    consoleOpen: false,
    viewport: { width: 390, height: 900 },
    windowButtons: ["Resume simulation"],
    shows: {
      versionTag: false,
      consoleSummary: false,
      localSimulation: false,
      consoleId: false,
      guideCaption: false,
      workspacePath: false,
      eyebrow: true,
      sceneHeading: true,
      sceneNote: true,
      thirdRackUnit: true,
      footer: true,
      compactStrip: false,
    },
  },
  {
    name: "right-open",
    mode: "Right dock",
    consoleOpen: true,
    viewport: { width: 760, height: 900 },
    windowButtons: WINDOW_BUTTONS,
    console: { basis: 0.55, floor: 240 },
    shows: {
      versionTag: false,
      consoleSummary: false,
      localSimulation: false,
      consoleId: false,
      guideCaption: false,
      workspacePath: true,
      eyebrow: true,
      sceneHeading: false,
      sceneNote: false,
      thirdRackUnit: true,
      footer: true,
      compactStrip: false,
    },
  },
  {
    name: "collapsed",
    mode: "Collapse game",
    consoleOpen: false,
    viewport: { width: 520, height: 120 },
    windowButtons: [],
    shows: {
      versionTag: false,
      consoleSummary: false,
      localSimulation: false,
      consoleId: false,
      guideCaption: false,
      workspacePath: false,
      eyebrow: false,
      sceneHeading: false,
      sceneNote: false,
      thirdRackUnit: false,
      footer: false,
      compactStrip: true,
    },
  },
];

/** Heights and background colours of the frame's parts; null for a part not in the page. */
function frameMeasures(page) {
  return page.evaluate(() => {
    const measure = (selector) => {
      const element = document.querySelector(selector);
      if (!element) return null;
      return { height: element.getBoundingClientRect().height, background: getComputedStyle(element).backgroundColor };
    };
    return {
      titleBar: measure(".titlebar"),
      workspaceBar: measure(".workspace-bar"),
      consoleBar: measure(".console-toggle"),
      securityConsole: measure(".security-console"),
      footer: measure(".footer"),
    };
  });
}

/** The console bar's button, whatever its count badge says. */
function consoleButton(page) {
  return page.getByRole("button", { name: /^Security console/ });
}

async function arrange(page, { mode, consoleOpen }) {
  await button(page, mode).click();
  if (mode === "Collapse game") {
    await page.locator(".collapsed-content").waitFor();
    return;
  }
  const open = (await consoleButton(page).getAttribute("aria-expanded")) === "true";
  if (open !== consoleOpen) await consoleButton(page).click();
  await consoleButton(page).and(page.locator(`[aria-expanded="${consoleOpen}"]`)).waitFor();
}

async function hasClass(locator, name) {
  return locator.evaluate((element, className) => element.classList.contains(className), name);
}

/** The animation of the first element `selector` finds inside the tile of `host`. */
function animationOf(page, host, selector) {
  return page
    .getByRole("button", { name: `Inspect ${host}` })
    .locator(selector)
    .first()
    .evaluate((element) => {
      const style = getComputedStyle(element);
      return { name: style.animationName, state: style.animationPlayState };
    });
}

/** The animated pieces of an online tile: the sparkline bars and the unit lights. */
async function tileAnimations(page) {
  return {
    bars: await animationOf(page, "DB-01", ".sparkline span"),
    lights: await animationOf(page, "DB-01", ".light"),
  };
}

// Everything that moves in the scene: sparkline bars, unit lights, bus packets, uplink dots.
const MOVING_PARTS = [".online .sparkline span", ".online .light", ".packet", ".uplink-dot"];

async function pauseAgain(page) {
  if (await button(page, "Pause simulation").isVisible()) await button(page, "Pause simulation").click();
  await button(page, "Resume simulation").waitFor();
}

describe("the console's layout at the window modes' sizes", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;

  before(async () => {
    dataDirectory = await prepareThreeTileWorld();
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, SIZES[0].viewport);
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  for (const size of SIZES) {
    const { width, height } = size.viewport;
    test(`${size.name} at ${width} × ${height}`, TEST_LIMIT, async () => {
      await arrange(page, size);
      await page.setViewportSize(size.viewport);

      for (const [part, shown] of Object.entries(size.shows)) {
        const locator = PARTS[part](page);
        assert.ok((await locator.count()) <= 1, `${part}: found at most once`);
        assert.equal(await locator.isVisible(), shown, `${part} ${shown ? "shown" : "hidden"}`);
      }
      for (const name of WINDOW_BUTTONS) {
        const shown = size.windowButtons.includes(name);
        const why = `window button "${name}" ${shown ? "shown" : "hidden"}`;
        assert.equal(await button(page, name).isVisible(), shown, why);
      }
      if (size.mode !== "Collapse game") {
        // The caption may go, but the button keeps its name.
        await button(page, "Field guide").waitFor();
        for (const name of MODE_BUTTONS) {
          const active = name === size.mode;
          assert.equal(await hasClass(button(page, name), "active"), active, `"${name}" active: ${active}`);
        }
      }

      const frame = await frameMeasures(page);
      assert.equal(frame.titleBar.height, 47);
      assert.equal(frame.titleBar.background, "rgb(20, 30, 33)");
      if (size.mode === "Collapse game") {
        const { workspaceBar, consoleBar, securityConsole, footer } = frame;
        assert.deepEqual([workspaceBar, consoleBar, securityConsole, footer], [null, null, null, null]);
      } else {
        assert.equal(frame.workspaceBar.height, 35);
        assert.equal(frame.footer.height, 25);
        assert.ok(frame.consoleBar.height >= 34, `console bar ${frame.consoleBar.height} px high`);
      }
      if (size.console) {
        const { floor, basis } = size.console;
        const consoleHeight = frame.securityConsole.height;
        assert.ok(
          consoleHeight >= floor && consoleHeight <= basis * height,
          `security console ${consoleHeight} px: between ${floor} px and ${basis * 100} % of ${height} px`,
        );
      } else {
        assert.equal(frame.securityConsole, null, "the console is closed");
      }
      await saveScreenshotAt(page, size.viewport, `layout-${size.name}`);
    });
  }

  test("the compact strip's Investigate docks at the bottom with the Event stream open", TEST_LIMIT, async () => {
    await page.setViewportSize({ width: 520, height: 120 });
    if (!(await page.locator(".collapsed-content").isVisible())) await button(page, "Collapse game").click();
    const strip = page.locator(".collapsed-content");
    await strip.getByText(ALERT_STRIP, { exact: true }).waitFor();
    await button(strip, "Investigate").click();

    await page.setViewportSize({ width: 1100, height: 730 });
    await page.getByRole("button", { name: /^Event stream/, pressed: true }).waitFor();
    assert.equal(await hasClass(button(page, "Bottom dock"), "active"), true);
    assert.equal(await page.getByRole("textbox", { name: "Search security logs" }).inputValue(), "host = WEB-01");
  });

  test("in browser mode Minimize window collapses the layout", TEST_LIMIT, async () => {
    await page.setViewportSize({ width: 1100, height: 330 });
    await button(page, "Minimize window").click();
    await page.locator(".collapsed-content").waitFor();
    assert.equal(await page.getByText("SQLite autosave", { exact: true }).count(), 0, "no footer");
    await saveScreenshotAt(page, { width: 520, height: 120 }, "layout-minimized");
    await button(page.locator(".collapsed-content"), "Investigate").click();
    await page.getByRole("button", { name: /^Event stream/, pressed: true }).waitFor();
  });

  test("always on top starts pressed and only toggles its pressed state", TEST_LIMIT, async () => {
    await page.setViewportSize({ width: 1100, height: 330 });
    const pin = button(page, "Toggle always on top");
    for (const [clicks, pressed] of [true, false, true].entries()) {
      if (clicks > 0) await pin.click();
      await page.getByRole("button", { name: "Toggle always on top", exact: true, pressed }).waitFor();
      assert.equal(await hasClass(pin, "active"), pressed, `after ${clicks} clicks: class active ${pressed}`);
    }
  });

  // Each of these two lets the world run only for as long as it looks, so the
  // campaign is still where the prepared world left it for the last test.
  test("animations are frozen while the world is paused and run while it runs", TEST_LIMIT, async () => {
    await page.setViewportSize({ width: 1100, height: 730 });
    const app = page.getByRole("main");
    assert.equal(await hasClass(app, "paused"), true);
    assert.deepEqual(await tileAnimations(page), {
      bars: { name: "graph", state: "paused" },
      lights: { name: "blink", state: "paused" },
    });

    await button(page, "Resume simulation").click();
    try {
      await button(page, "Pause simulation").waitFor();
      assert.equal(await hasClass(app, "paused"), false);
      assert.deepEqual(await tileAnimations(page), {
        bars: { name: "graph", state: "running" },
        lights: { name: "blink", state: "running" },
      });
    } finally {
      await pauseAgain(page);
    }
  });

  test("with reduced motion nothing moves, also while the world runs", TEST_LIMIT, async () => {
    await page.setViewportSize({ width: 1100, height: 730 });
    await page.emulateMedia({ reducedMotion: "reduce" });
    await button(page, "Resume simulation").click();
    try {
      await button(page, "Pause simulation").waitFor();
      assert.equal(await hasClass(page.getByRole("main"), "paused"), false, "the world runs");
      const animations = await page.evaluate((selectors) =>
        selectors.map((selector) => {
          const element = document.querySelector(selector);
          return [selector, element ? getComputedStyle(element).animationName : "missing"];
        }),
        MOVING_PARTS,
      );
      assert.deepEqual(animations, MOVING_PARTS.map((selector) => [selector, "none"]));
      const fade = await button(page, "Pause simulation").evaluate(
        (element) => getComputedStyle(element).transitionDuration,
      );
      assert.equal(fade, "0s", "buttons do not fade");
    } finally {
      await page.emulateMedia({ reducedMotion: "no-preference" });
      await pauseAgain(page);
    }
  });

  test("without an open alert the compact strip's Expand docks at the bottom, closed", TEST_LIMIT, async () => {
    // Isolating WEB-01 contains the campaign and resolves its alert.
    await page.setViewportSize({ width: 1100, height: 730 });
    await page.getByRole("button", { name: /^Response/ }).click();
    await page.getByRole("combobox", { name: "Selected asset" }).selectOption("WEB-01");
    await button(page, "Isolate host").click();
    await page.getByRole("button", { name: /^Incident review/, pressed: true }).waitFor();

    await button(page, "Collapse game").click();
    await page.setViewportSize({ width: 520, height: 120 });
    const strip = page.locator(".collapsed-content");
    await strip.getByText("1 services online · your little corner of the internet", { exact: true }).waitFor();
    await saveScreenshotAt(page, { width: 520, height: 120 }, "layout-collapsed-quiet");
    await button(strip, "Expand").click();

    await page.setViewportSize({ width: 1100, height: 330 });
    await button(page, "Bottom dock").waitFor();
    assert.equal(await hasClass(button(page, "Bottom dock"), "active"), true);
    assert.equal(await consoleButton(page).getAttribute("aria-expanded"), "false", "the console stays closed");
  });
});
