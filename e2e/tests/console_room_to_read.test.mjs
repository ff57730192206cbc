// The log search's mends and the console's room at the two sizes that used to
// hide it. A refused query empties the table and says why, a misspelt field
// name gets a "Did you mean", and arrow-up in an emptied box recalls the
// newest search. At 390 × 900 (a browser as narrow as the right dock) the
// detections sit above the log and fold to their label when none is open,
// the table's time, event and source stay in view and nothing covers the
// query; at 1100 × 330 (a browser as low as the bottom dock) the open console
// takes the scene's room, so the log shows its rows and the review its report.
//
// The world is the starting world left alone for 80 seconds (the first alert
// at tick 63, the attacker inside by tick 73), paused so nothing moves; the
// test then isolates WEB-01 from the Response tab, which writes a report.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { showTab, tableRows, waitForRows } from "../lib/console_page.mjs";
import { prepareDataDirectory, runScenario } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const WIDE = { width: 1100, height: 730 };
const NARROW = { width: 390, height: 900 };
const LOW = { width: 1100, height: 330 };

const LEFT_ALONE = [{ cmd: "tick", n: 80 }];
const PREPARED = [...LEFT_ALONE, { cmd: "act", action: { type: "pause" } }];
const HOST_QUERY = "host = WEB-01";
const FAILED_QUERY = "event = AUTH_LOGIN_FAILED";
const NEGATION = "host = WEB-01 AND event != http_request";
const NEGATION_REFUSED = "Unknown field 'event !'. Use event, source_ip, host, or user.";
const MISSPELT = "hots = WEB-01";
const MISSPELT_REFUSED = "Unknown field 'hots'. Use event, source_ip, host, or user.";

const button = (page, name) => page.getByRole("button", { name, exact: true });
const queryBox = (page) => page.getByRole("textbox", { name: "Search security logs" });
const logRegion = (page) => page.getByRole("region", { name: "Security event logs" });

async function search(page, query) {
  await queryBox(page).fill(query);
  await queryBox(page).press("Escape"); // closes the completion list the typing opened
  await queryBox(page).press("Enter");
}

/** The part of `locator`'s box inside the window, or null when none is. */
function boxOf(locator) {
  return locator.evaluate((element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  });
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** The rows of the log table wholly in view inside its scrolling region. */
function wholeRowsInView(page) {
  return logRegion(page).evaluate((region) => {
    const frame = region.getBoundingClientRect();
    const header = region.querySelector("thead").getBoundingClientRect();
    return [...region.querySelectorAll("tbody tr")].filter((row) => {
      const box = row.getBoundingClientRect();
      return box.top >= header.bottom - 1 && box.bottom <= Math.min(frame.bottom, window.innerHeight) + 1;
    }).length;
  });
}

/** Whether the frame fits the window: neither it nor the page around it scrolls. */
function frameFits(page) {
  return page
    .getByRole("main")
    .evaluate((app) => app.scrollHeight <= app.clientHeight + 1 && document.documentElement.scrollHeight <= innerHeight);
}

describe("the log search's mends and room to read", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;
  let hostEvents;
  let failedEvents;

  before(async () => {
    [, hostEvents, failedEvents] = await runScenario([
      ...LEFT_ALONE,
      { cmd: "search", query: HOST_QUERY },
      { cmd: "search", query: FAILED_QUERY },
    ]);
    assert.ok(hostEvents.length > 0 && failedEvents.length > 0, "the prepared world holds the attack's events");
    dataDirectory = await prepareDataDirectory(PREPARED);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, WIDE);
    page = browser.page;
    await page.getByRole("button", { name: /^Security console/ }).click();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("a refused query clears the rows and says why; a misspelt field gets a Did you mean", TEST_LIMIT, async () => {
    await search(page, FAILED_QUERY);
    await waitForRows(page, failedEvents);
    await search(page, HOST_QUERY);
    await waitForRows(page, hostEvents);

    await search(page, NEGATION);
    await page.getByRole("alert").getByText(NEGATION_REFUSED, { exact: true }).waitFor();
    await waitForRows(page, []);
    await page.getByText("QUERY REFUSED · no rows shown", { exact: true }).waitFor();
    assert.equal(await page.getByText("FILTERED TELEMETRY · newest first").count(), 0, "no rows called filtered");
    assert.equal(await logRegion(page).getByText("No search ran.").isVisible(), true);
    // "!=" is not a misspelling of "=": offering "event = http_request" would turn the question round.
    assert.equal(await page.getByRole("button", { name: /^Did you mean/ }).count(), 0);

    await search(page, MISSPELT);
    await page.getByRole("alert").getByText(MISSPELT_REFUSED, { exact: true }).waitFor();
    const suggestion = page.getByRole("button", { name: `Did you mean ${HOST_QUERY}?` });
    await suggestion.waitFor();
    for (const size of [WIDE, NARROW]) await saveScreenshotAt(page, size, "room-search-misspelt-field");
    await page.setViewportSize(WIDE);
    await suggestion.click();
    await waitForRows(page, hostEvents);
    assert.equal(await queryBox(page).inputValue(), HOST_QUERY);
    assert.equal(await page.getByRole("alert").count(), 0, "the error goes with the mended search");
    await page.getByText("FILTERED TELEMETRY · newest first", { exact: true }).waitFor();
  });

  test("arrow-up in the emptied box recalls the newest search, then older ones; arrow-down opens the list", TEST_LIMIT, async () => {
    const box = queryBox(page);
    await box.fill("h");
    await box.press("Backspace");
    const list = page.getByRole("listbox", { name: "Query suggestions" });
    await list.getByRole("option").first().waitFor();
    await box.press("ArrowUp");
    assert.equal(await box.inputValue(), HOST_QUERY, "the newest search, as a shell recalls");
    await list.waitFor({ state: "hidden" });
    await box.press("ArrowUp");
    assert.equal(await box.inputValue(), FAILED_QUERY);
    await box.press("ArrowDown");
    assert.equal(await box.inputValue(), HOST_QUERY);
    await box.press("ArrowDown");
    assert.equal(await box.inputValue(), "");
    await box.press("ArrowDown");
    const options = await list.getByRole("option").allTextContents();
    assert.deepEqual(options, [`recent${HOST_QUERY}`, `recent${FAILED_QUERY}`]);
    await box.press("Escape");
  });

  test("at 390 × 900 the detections sit above the log and nothing hides the query or the table", TEST_LIMIT, async () => {
    await search(page, HOST_QUERY);
    await waitForRows(page, hostEvents);
    await page.setViewportSize(NARROW);

    // The open alert's card above the log, not a column beside it.
    const card = page.getByRole("button", { name: /Authentication anomaly/ });
    assert.ok((await boxOf(card)).bottom <= (await boxOf(queryBox(page))).top, "the detections above the query bar");

    // The query box is wide enough to read, and no button lies over it.
    const field = await boxOf(queryBox(page));
    assert.ok(field.right - field.left >= 200, `the query box is ${field.right - field.left} px wide`);
    for (const name of ["Search", "Clear log filter"]) {
      assert.equal(overlap(field, await boxOf(button(page, name))), false, `"${name}" beside the box, not over it`);
    }

    // Time, event and source in view without scrolling sideways.
    const region = logRegion(page);
    const fits = await region.evaluate((element) => element.scrollWidth <= element.clientWidth);
    assert.ok(fits, "the table fits its region's width");
    const frame = await boxOf(region);
    for (const heading of ["TIME", "EVENT / EVIDENCE", "ASSET", "SOURCE"]) {
      const cell = await boxOf(region.getByRole("columnheader", { name: heading, exact: true }));
      assert.ok(cell.left >= frame.left && cell.right <= frame.right + 0.5, `${heading} wholly in view`);
    }
    const [firstRow] = await tableRows(page);
    assert.deepEqual(firstRow, [hostEvents.at(-1).event, hostEvents.at(-1).host, hostEvents.at(-1).source_ip]);
    await saveScreenshotAt(page, NARROW, "room-events-alert");
  });

  test("with no alert open the detections fold to their label, and the review reads at 390 × 900", TEST_LIMIT, async () => {
    // Isolating WEB-01 contains the campaign, resolves its alert and opens the review.
    await page.setViewportSize(WIDE);
    await showTab(page, "Response");
    await page.getByRole("combobox", { name: "Selected asset" }).selectOption("WEB-01");
    await button(page, "Isolate host").click();
    await page.getByRole("button", { name: /^Incident review/, pressed: true }).waitFor();
    await saveScreenshotAt(page, NARROW, "room-review");

    await showTab(page, "Event stream");
    await page.getByText("0 open", { exact: true }).waitFor();
    await saveScreenshotAt(page, NARROW, "room-events");
    assert.equal(await page.getByText("No open alerts", { exact: true }).isVisible(), false, "the empty state folds away");
    const detections = await boxOf(page.locator(".alert-list"));
    assert.ok(detections.bottom - detections.top <= 72, `the folded detections take ${detections.bottom - detections.top} px`);
    assert.ok((await wholeRowsInView(page)) >= 4, "the log has the panel's height");
  });

  test("at 1100 × 330 the open console takes the scene's room: log rows and the review's report", TEST_LIMIT, async () => {
    await page.setViewportSize(LOW);
    await page.locator(".infrastructure").waitFor({ state: "hidden" });
    await saveScreenshotAt(page, LOW, "room-events");
    assert.equal(await frameFits(page), true, "the footer stays in the window");
    assert.equal(await button(page, "Full height").count(), 0, "the console has the whole height already");
    const rows = await wholeRowsInView(page);
    assert.ok(rows >= 3, `the log shows ${rows} whole rows`);

    await showTab(page, "Incident review");
    await saveScreenshotAt(page, LOW, "room-review");
    const panel = await boxOf(page.locator(".reports-panel"));
    assert.ok(panel.bottom - panel.top >= 120, `the review has ${panel.bottom - panel.top} px`);
    const picker = await boxOf(page.getByRole("combobox").first());
    assert.ok(picker.top >= panel.top && picker.bottom <= panel.bottom, "the report's picker in view");
    assert.equal(await frameFits(page), true, "the review scrolls inside its panel, not the page");

    // Closing the console gives the scene back.
    await page.getByRole("button", { name: /^Security console/ }).click();
    await page.locator(".infrastructure").waitFor();
  });
});
