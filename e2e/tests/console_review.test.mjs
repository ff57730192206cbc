// The after-action review as a player meets it: an incident played to its
// containment by vantorr-sim, the Incident review showing the grade with its
// reasons, the signals that came before the first alert and the player's
// record, then one missed signal followed into the Event stream, where its
// query runs and finds the event. Screenshots of the review at four sizes.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { prepareDataDirectory, runScenario } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const SIZES = [
  { width: 1100, height: 730 },
  { width: 1100, height: 400 },
  { width: 390, height: 900 },
  { width: 760, height: 900 },
];

// The starting world's campaign has a session on WEB-01 by tick 80; isolating
// the host contains it and writes its report. The pause keeps the world still.
const INCIDENT = [
  { cmd: "tick", n: 80 },
  { cmd: "act", action: { type: "isolate", host: "WEB-01" } },
  { cmd: "act", action: { type: "pause" } },
];

const tab = (page, caption) => page.getByRole("button", { name: new RegExp(`^${caption}`) });
const consoleButton = (page) => page.getByRole("button", { name: /^Security console/ });

/** Opens the security console (it starts closed) on the Incident review tab. */
async function openReview(page) {
  if (await page.locator(".collapsed-content").isVisible()) {
    await page.getByRole("button", { name: "Expand", exact: true }).click();
  }
  if ((await consoleButton(page).getAttribute("aria-expanded")) !== "true") await consoleButton(page).click();
  await consoleButton(page).and(page.locator('[aria-expanded="true"]')).waitFor();
  await tab(page, "Incident review").click();
  await page.getByRole("button", { name: /^Incident review/, pressed: true }).waitFor();
}

describe("the incident review teaches from the incident", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;
  let report;

  before(async () => {
    const answers = await runScenario([...INCIDENT.slice(0, 2)]);
    report = answers.at(-1).reports.at(-1);
    dataDirectory = await prepareDataDirectory(INCIDENT);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, SIZES[0]);
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("the core's review comes with the report", TEST_LIMIT, () => {
    assert.equal(report.outcome, "Contained");
    assert.match(report.review.grade, /^[ABCDF]$/);
    assert.ok(report.review.reasons.length > 0, "a grade comes with its reasons");
    assert.ok(report.review.missed_signals.length > 0, "the campaign ran before its first alert");
    assert.ok(report.review.responses.some((response) => response.summary === "Isolated WEB-01"));
  });

  test("the review shows the grade, the missed signals and the record", TEST_LIMIT, async () => {
    await openReview(page);
    const badge = page.locator(".grade-badge");
    await badge.waitFor();
    assert.equal((await badge.textContent()).trim(), report.review.grade);
    assert.equal(await page.locator(".grade-reasons li").count(), report.review.reasons.length);
    assert.equal(
      await page.locator(".missed-signals code").first().textContent(),
      report.review.missed_signals[0].query,
    );
    assert.equal((await page.locator(".record-grades li").last().textContent()).trim(), report.review.grade);
    for (const size of SIZES) await saveScreenshotAt(page, size, "review");
    // The missed signals and what was done, further down the panel.
    for (const size of [SIZES[0], SIZES[2]]) {
      await page.setViewportSize(size);
      await page.locator(".after-action-columns").scrollIntoViewIfNeeded();
      await saveScreenshotAt(page, size, "review-signals");
    }
    await page.setViewportSize(SIZES[0]);
  });

  test("a missed signal's button opens the Event stream with its query and finds the event", TEST_LIMIT, async () => {
    const signal = report.review.missed_signals[0];
    const searchButton = page.getByRole("button", { name: "Search the log", exact: true }).first();
    await searchButton.focus();
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: /^Event stream/, pressed: true }).waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Search security logs" }).inputValue(), signal.query);
    const row = page.locator("tr", { hasText: signal.event }).filter({ hasText: signal.host }).first();
    await row.waitFor({ timeout: 10_000 });
    await saveScreenshotAt(page, SIZES[0], "review-search-the-log");
  });
});
