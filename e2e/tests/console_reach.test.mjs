// What a player can reach and read at the sizes the window modes give the
// window: the empty status region is known to screen readers, a notice never
// takes a click meant for a control nor hides one, a browser window lower than
// the console scrolls to all of it, the incident review keeps its words whole,
// every focus ring is drawn whole, and an underscore typed into the log search
// box is seen.
//
// The world is prepared by vantorr-sim: three tiles (WEB-01, DB-01 online,
// STORE-01 not deployed), three deny rules, and the first campaign contained
// by isolating WEB-01, whose report is then made the hardest to lay out (not
// detected, not contained); paused so that nothing moves.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { prepareDataDirectory, runScenario } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 120_000 };
const RICH = 600_000_000;
const SCENARIO = [
  { cmd: "act", action: { type: "buy", kind: "database" } },
  { cmd: "act", action: { type: "deploy", host: "DB-01" } },
  { cmd: "act", action: { type: "buy", kind: "storage" } },
  { cmd: "act", action: { type: "block_source", source_ip: "198.51.100.7" } },
  { cmd: "act", action: { type: "block_source", source_ip: "198.51.100.8" } },
  { cmd: "act", action: { type: "block_source", source_ip: "203.0.113.9" } },
  // The campaign has a session on WEB-01 by now; isolating it contains the campaign.
  { cmd: "tick", n: 80 },
  { cmd: "act", action: { type: "isolate", host: "WEB-01" } },
];
// The longest confirmation of the Response tab's controls.
const ROTATED = "Credential rotated. Old credentials invalidated; existing sessions remain.";

const SIZES = [
  { name: "bottom-closed", mode: "Bottom dock", consoleOpen: false, viewport: { width: 1100, height: 330 } },
  { name: "bottom-open", mode: "Bottom dock", consoleOpen: true, viewport: { width: 1100, height: 730 } },
  { name: "floating-closed", mode: "Floating window", consoleOpen: false, viewport: { width: 1100, height: 400 } },
  { name: "right-closed", mode: "Right dock", consoleOpen: false, viewport: { width: 390, height: 900 } },
  { name: "right-open", mode: "Right dock", consoleOpen: true, viewport: { width: 760, height: 900 } },
  { name: "collapsed", mode: "Collapse game", consoleOpen: false, viewport: { width: 520, height: 120 } },
];
const TABS = ["Event stream", "Response", "Incident review"];
const CONSOLE_OPEN = { width: 1100, height: 730 };

const button = (scope, name) => scope.getByRole("button", { name, exact: true });
const consoleButton = (page) => page.getByRole("button", { name: /^Security console/ });
const tab = (page, caption) => page.getByRole("button", { name: new RegExp(`^${caption}`) });

/** Puts the page in a window mode, the console open or closed, and a tab; then gives it the mode's size. */
async function arrange(page, { mode, consoleOpen, viewport }, tabCaption = null) {
  await page.setViewportSize(CONSOLE_OPEN);
  if (await page.locator(".collapsed-content").isVisible()) await button(page, "Expand").click();
  await button(page, mode).click();
  if (mode !== "Collapse game") {
    const open = (await consoleButton(page).getAttribute("aria-expanded")) === "true";
    if (open !== consoleOpen) await consoleButton(page).click();
    await consoleButton(page).and(page.locator(`[aria-expanded="${consoleOpen}"]`)).waitFor();
    if (consoleOpen && tabCaption) {
      await tab(page, tabCaption).click();
      await page.getByRole("button", { name: new RegExp(`^${tabCaption}`), pressed: true }).waitFor();
    }
  } else {
    await page.locator(".collapsed-content").waitFor();
  }
  await page.setViewportSize(viewport);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

/** Shows the Response tab's longest confirmation; the notice is then up for six seconds. */
async function raiseNotice(page) {
  await arrange(page, SIZES[1], "Response");
  const notice = page.getByRole("status");
  // A notice set again to the same text keeps its first six seconds; a new
  // one after a dismissal gets its own.
  const dismiss = button(notice, "Dismiss notification");
  if (await dismiss.isVisible()) await dismiss.click();
  await dismiss.waitFor({ state: "detached" });
  await button(page, "Rotate credential").click();
  await notice.filter({ hasText: ROTATED }).waitFor({ timeout: 10_000 });
}

/**
 * The controls a player can see that the notification covers: each entry
 * names a control whose visible part meets the notification's box, or whose
 * visible centre a click would not reach. Null when no notice is shown.
 */
function controlsUnderNotice(page) {
  return page.evaluate(() => {
    const toast = document.querySelector(".toast");
    const text = toast?.querySelector(".toast-text")?.textContent ?? "";
    if (!toast || text === "") return null;
    const noticeBox = toast.getBoundingClientRect();
    const visiblePart = (element) => {
      let box = element.getBoundingClientRect();
      let { left, top, right, bottom } = box;
      for (let parent = element.parentElement; parent; parent = parent.parentElement) {
        const style = getComputedStyle(parent);
        if (style.overflowX === "visible" && style.overflowY === "visible") continue;
        const frame = parent.getBoundingClientRect();
        const innerLeft = frame.left + parent.clientLeft;
        const innerTop = frame.top + parent.clientTop;
        left = Math.max(left, innerLeft);
        top = Math.max(top, innerTop);
        right = Math.min(right, innerLeft + parent.clientWidth);
        bottom = Math.min(bottom, innerTop + parent.clientHeight);
      }
      left = Math.max(left, 0);
      top = Math.max(top, 0);
      right = Math.min(right, innerWidth);
      bottom = Math.min(bottom, innerHeight);
      // A sliver at a panel's scrolled edge is not something a player aims at.
      return right - left >= 4 && bottom - top >= 4 ? { left, top, right, bottom } : null;
    };
    const name = (element) =>
      `${element.tagName.toLowerCase()} "${(element.getAttribute("aria-label") ?? element.textContent ?? "").trim().slice(0, 40)}"`;
    const covered = [];
    for (const control of document.querySelectorAll('button, input, select, textarea, a[href], [tabindex="0"]')) {
      if (toast.contains(control) || control.closest("[inert]")) continue;
      const part = visiblePart(control);
      if (!part) continue;
      const meets =
        part.left < noticeBox.right && part.right > noticeBox.left && part.top < noticeBox.bottom && part.bottom > noticeBox.top;
      const hit = document.elementFromPoint((part.left + part.right) / 2, (part.top + part.bottom) / 2);
      if (meets) covered.push(`${name(control)} lies under the notice`);
      else if (!control.contains(hit)) covered.push(`${name(control)}: a click on its centre reaches ${hit ? name(hit) : "nothing"}`);
    }
    return covered;
  });
}

/**
 * Whether the focused element's ring is drawn whole: null when it is (or when
 * the element itself is scrolled partly out of view, which the ring cannot
 * help), else what cuts it. The ring is drawn by the focused element or, for
 * a box inside a frame (the query bar, the report timeline), by the frame.
 */
function focusRingCut(page) {
  return page.evaluate(() => {
    const name = (element) =>
      `${element.tagName.toLowerCase()}${element.className ? `.${String(element.className).split(" ")[0]}` : ""} "${(element.getAttribute("aria-label") ?? element.textContent ?? "").trim().slice(0, 30)}"`;
    const element = document.activeElement;
    if (!element || element === document.body) return null;
    let owner = element;
    while (owner && getComputedStyle(owner).outlineStyle === "none") owner = owner.parentElement;
    if (!owner) return `${name(element)} shows no ring`;
    const style = getComputedStyle(owner);
    const reach = parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset);
    const box = owner.getBoundingClientRect();
    const ring = { left: box.left - reach, top: box.top - reach, right: box.right + reach, bottom: box.bottom + reach };
    const frames = [];
    for (let parent = owner.parentElement; parent; parent = parent.parentElement) {
      const frameStyle = getComputedStyle(parent);
      if (frameStyle.overflowX === "visible" && frameStyle.overflowY === "visible") continue;
      const frame = parent.getBoundingClientRect();
      const left = frame.left + parent.clientLeft;
      const top = frame.top + parent.clientTop;
      frames.push({ left, top, right: left + parent.clientWidth, bottom: top + parent.clientHeight, what: name(parent) });
    }
    frames.push({ left: 0, top: 0, right: innerWidth, bottom: innerHeight, what: "the window" });
    const within = (inner, outer) =>
      inner.left >= outer.left - 0.5 &&
      inner.top >= outer.top - 0.5 &&
      inner.right <= outer.right + 0.5 &&
      inner.bottom <= outer.bottom + 0.5;
    for (const frame of frames) {
      if (!within(box, frame)) return null;
      if (!within(ring, frame)) return `${name(element)}: its ring is cut by ${frame.what}`;
    }
    return null;
  });
}

/** Tabs once round the page from its start; resolves the rings found cut. */
async function ringsCutOnTheWayRound(page) {
  // From the page's first control, reached by the keyboard so that it shows its ring.
  await page.locator("button").first().focus();
  await page.keyboard.press("Tab");
  await page.keyboard.press("Shift+Tab");
  const cut = [];
  const seen = new Set();
  for (let stop = 0; stop < 120; stop += 1) {
    if (stop > 0) await page.keyboard.press("Tab");
    const key = await page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body) return null;
      const path = [];
      for (let node = element; node && node !== document.body; node = node.parentElement) {
        path.unshift([...node.parentElement.children].indexOf(node));
      }
      return path.join("/");
    });
    if (key === null || seen.has(key)) break;
    seen.add(key);
    const problem = await focusRingCut(page);
    if (problem) cut.push(problem);
  }
  return cut;
}

describe("what a player can reach and read", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;

  before(async () => {
    const [start] = await runScenario([{ cmd: "world" }]);
    const answers = await runScenario([{ cmd: "load", world: { ...start, cash: RICH } }, ...SCENARIO, { cmd: "world" }]);
    const world = answers.at(-1);
    const report = world.reports.at(-1);
    assert.ok(report, "isolating WEB-01 wrote the campaign's report");
    // The widest values the review shows: no detection, no containment.
    const hardest = { ...report, outcome: "Data transferred", time_to_detect: null, time_to_contain: null };
    dataDirectory = await prepareDataDirectory([
      { cmd: "load", world: { ...world, paused: true, reports: [...world.reports.slice(0, -1), hardest] } },
    ]);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, CONSOLE_OPEN);
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("the empty status region is in the accessibility tree and draws nothing", TEST_LIMIT, async () => {
    // No notice has been shown yet on this page.
    const status = page.getByRole("status");
    assert.equal(await status.count(), 1, "one status region, known before any notice");
    assert.equal((await status.textContent()).trim(), "");
    const box = await status.boundingBox();
    assert.ok(box !== null && box.width * box.height === 0, `nothing drawn: ${JSON.stringify(box)}`);
  });

  test("at 1100 × 730 with three rules a click on Rotate credential reaches it under a notice", TEST_LIMIT, async () => {
    await raiseNotice(page);
    const rotate = button(page, "Rotate credential");
    const centre = await rotate.evaluate((element) => {
      const box = element.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return element.contains(hit);
    });
    assert.equal(centre, true, "the button's centre is the button, not the notice");
    await saveScreenshotAt(page, CONSOLE_OPEN, "reach-notice-response");
  });

  for (const size of SIZES) {
    const tabs = size.consoleOpen ? TABS : [null];
    for (const tabCaption of tabs) {
      const where = `${size.name}${tabCaption ? ` on ${tabCaption}` : ""}`;
      test(`${where}: the notice covers no control`, TEST_LIMIT, async () => {
        // Six seconds is room enough for the arrangement on a loaded machine;
        // a notice gone before the look is raised again once.
        let covered = null;
        for (let attempt = 0; attempt < 2 && covered === null; attempt += 1) {
          await raiseNotice(page);
          await arrange(page, size, tabCaption);
          covered = await controlsUnderNotice(page);
        }
        assert.notEqual(covered, null, "the notice was shown");
        assert.deepEqual(covered, [], `${where}: ${covered.join("; ")}`);
        const slug = tabCaption ? `-${tabCaption.toLowerCase().replaceAll(" ", "-")}` : "";
        await saveScreenshotAt(page, size.viewport, `reach-notice-${size.name}${slug}`);
      });
    }
  }

  test("a browser window lower than the open console scrolls to all of it", TEST_LIMIT, async () => {
    const short = { width: 1100, height: 330 };
    await arrange(page, { mode: "Bottom dock", consoleOpen: true, viewport: short }, "Response");
    const footer = page.getByText("SQLite autosave", { exact: true });
    await page.mouse.move(550, 150);
    await page.mouse.wheel(0, 1000);
    await page.waitForFunction(
      () => document.querySelector(".footer").getBoundingClientRect().bottom <= innerHeight,
      null,
      { timeout: 5_000 },
    ).catch(() => {});
    const footerBox = await footer.boundingBox();
    assert.ok(footerBox.y + footerBox.height <= short.height, `the footer ends at ${footerBox.y + footerBox.height} px`);
    assert.ok(await button(page, "Rotate credential").isVisible());
    await saveScreenshotAt(page, short, "reach-short-window-scrolled");
  });

  test("at every size the frame fits without scrolling when the window is large enough", TEST_LIMIT, async () => {
    for (const size of SIZES) {
      await arrange(page, size, size.consoleOpen ? "Response" : null);
      const overflow = await page.evaluate(() => {
        const app = document.querySelector(".app");
        return app.scrollHeight - app.clientHeight;
      });
      assert.equal(overflow, 0, `${size.name}: the frame scrolls ${overflow} px`);
    }
  });

  // In a browser the console opens at any size, the right dock's closed 390 px included.
  for (const size of SIZES.filter(({ mode }) => mode !== "Collapse game")) {
    const { width, height } = size.viewport;
    test(`the incident review breaks no word at ${width} × ${height}`, TEST_LIMIT, async () => {
      await arrange(page, { ...size, consoleOpen: true }, "Incident review");
      const review = page.locator(".report-content");
      await review.getByText("Undetected", { exact: true }).waitFor();
      const broken = await review.evaluate((root) => {
        const found = [];
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
          acceptNode: (node) => (node.parentElement.closest(".event-table") ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
        });
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          for (const match of node.textContent.matchAll(/\S+/g)) {
            const range = document.createRange();
            range.setStart(node, match.index);
            range.setEnd(node, match.index + match[0].length);
            const lines = new Set([...range.getClientRects()].filter((box) => box.width > 0).map((box) => Math.round(box.top)));
            if (lines.size > 1) found.push(match[0]);
          }
        }
        return found;
      });
      assert.deepEqual(broken, [], `words broken across lines: ${broken.join(", ")}`);
      await saveScreenshotAt(page, size.viewport, `reach-review-${size.name}`);
    });
  }

  for (const size of SIZES) {
    const tabs = size.consoleOpen ? TABS : [null];
    for (const tabCaption of tabs) {
      const where = `${size.name}${tabCaption ? ` on ${tabCaption}` : ""}`;
      test(`${where}: every focus ring is drawn whole`, TEST_LIMIT, async () => {
        await arrange(page, size, tabCaption);
        const cut = await ringsCutOnTheWayRound(page);
        assert.deepEqual(cut, [], cut.join("; "));
      });
    }
  }

  test("the rack tile's and the report timeline's rings, as a keyboard player sees them", TEST_LIMIT, async () => {
    await arrange(page, SIZES[1], "Incident review");
    await page.getByRole("region", { name: "Security event logs" }).focus();
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Tab");
    await saveScreenshotAt(page, CONSOLE_OPEN, "reach-focus-report-timeline");
    await arrange(page, SIZES[0]);
    await button(page, "Inspect DB-01").focus();
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Tab");
    await saveScreenshotAt(page, SIZES[0].viewport, "reach-focus-rack-tile");
  });

  test("an underscore typed into the log search box is seen at 1×", TEST_LIMIT, async () => {
    await arrange(page, SIZES[1], "Event stream");
    const box = page.getByRole("textbox", { name: "Search security logs" });
    const look = async (text) => {
      await box.fill(text);
      await box.blur();
      return box.screenshot();
    };
    const underscore = await look("source_ip");
    const space = await look("source ip");
    await box.fill("source_ip");
    await saveScreenshotAt(page, CONSOLE_OPEN, "reach-query-underscore");
    await box.fill("");
    assert.equal(underscore.equals(space), false, "source_ip and source ip look different in the box");
  });
});
