// The Event stream's investigation tools as a newcomer uses them: from the
// first alert to the attacker's failed and then successful logins by clicks
// alone (field statistics and table cells write the queries), a typo that
// gets a suggestion, and the log read at the window's full height. The
// world is the starting world left alone for 80 seconds (the first alert is
// raised at tick 63, the attacker's login succeeds at tick 73), then paused
// so nothing moves while the test reads it.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { waitForRows } from "../lib/console_page.mjs";
import { prepareDataDirectory, runScenario } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const WIDE = { width: 1100, height: 730 };
const NARROW = { width: 390, height: 900 };
const SIZES = [WIDE, NARROW];

const LEFT_ALONE = [{ cmd: "tick", n: 80 }];
const PREPARED = [...LEFT_ALONE, { cmd: "act", action: { type: "pause" } }];
const HOST = "WEB-01";
const ATTACKER = "192.0.2.41";
const FAILED = `host = ${HOST} AND source_ip = ${ATTACKER} AND event = AUTH_LOGIN_FAILED`;
const SUCCEEDED = `source_ip = ${ATTACKER} AND event = AUTH_LOGIN_SUCCESS`;

function statisticsValue(page, field, value) {
  return page
    .getByRole("complementary", { name: "Field statistics" })
    .getByRole("region", { name: field })
    .getByRole("button", { name: new RegExp(`^Filter on ${field} = ${value.replaceAll(".", "\\.")},`) });
}

async function queryBox(page) {
  return page.getByRole("textbox", { name: "Search security logs" }).inputValue();
}

describe("investigation tools", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;
  let failedEvents;
  let succeededEvents;

  before(async () => {
    [, failedEvents, succeededEvents] = await runScenario([
      ...LEFT_ALONE,
      { cmd: "search", query: FAILED },
      { cmd: "search", query: SUCCEEDED },
    ]);
    assert.ok(failedEvents.length > 0 && succeededEvents.length === 1, "the prepared world holds the attacker's logins");
    dataDirectory = await prepareDataDirectory(PREPARED);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, WIDE);
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("clicks alone lead from the alert to the attacker's failed and successful logins", TEST_LIMIT, async () => {
    await page.getByRole("button", { name: /^Security console/ }).click();
    await page.getByRole("button", { name: /Authentication anomaly/ }).click();
    await page.getByText("FILTERED TELEMETRY · newest first").waitFor();
    assert.equal(await queryBox(page), `host = ${HOST}`);

    // The statistics name the addresses on the host; the attacker's is one click.
    await statisticsValue(page, "source_ip", ATTACKER).click();
    await page.waitForFunction(
      (query) => document.querySelector('[aria-label="Search security logs"]')?.value === query,
      `host = ${HOST} AND source_ip = ${ATTACKER}`,
    );
    await statisticsValue(page, "event", "AUTH_LOGIN_FAILED").click();
    await waitForRows(page, failedEvents);
    assert.equal(await queryBox(page), FAILED);
    for (const size of SIZES) await saveScreenshotAt(page, size, "investigation-tools-statistics");
    await page.setViewportSize(WIDE);

    // Back to the live log, then the attacker's address from a table cell
    // and the successful login from the statistics.
    await page.getByRole("button", { name: "Clear log filter" }).click();
    await page.getByText("LIVE TELEMETRY · newest first").waitFor();
    await page
      .getByRole("region", { name: "Security event logs" })
      .getByRole("button", { name: `Filter on source_ip = ${ATTACKER}` })
      .first()
      .click();
    await page.getByText("FILTERED TELEMETRY · newest first").waitFor();
    await statisticsValue(page, "event", "AUTH_LOGIN_SUCCESS").click();
    await waitForRows(page, succeededEvents);
    assert.equal(await queryBox(page), SUCCEEDED);
  });

  test("the table's values are reached and applied from the keyboard", TEST_LIMIT, async () => {
    await page.getByRole("region", { name: "Security event logs" }).focus();
    await page.keyboard.press("ArrowDown");
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label"));
    assert.equal(await focused(), "Filter on event = AUTH_LOGIN_SUCCESS");
    await page.keyboard.press("ArrowRight"); // the user in the message line
    await page.keyboard.press("ArrowRight"); // the host
    assert.equal(await focused(), `Filter on host = ${HOST}`);
    await page.keyboard.press("Enter");
    await page.waitForFunction(
      (query) => document.querySelector('[aria-label="Search security logs"]')?.value === query,
      `${SUCCEEDED} AND host = ${HOST}`,
    );
  });

  test("a near miss gets a suggestion that runs when clicked", TEST_LIMIT, async () => {
    const box = page.getByRole("textbox", { name: "Search security logs" });
    await box.fill("event = auth_login_faild");
    await box.press("Escape"); // closes the completion list the typing opened
    await box.press("Enter");
    await page.getByText("No matching events.").waitFor({ timeout: 10_000 });
    const suggestion = page.getByRole("button", { name: "Did you mean event = AUTH_LOGIN_FAILED?" });
    assert.equal((await suggestion.textContent()).trim(), "Did you mean event = AUTH_LOGIN_FAILED?");
    for (const size of SIZES) await saveScreenshotAt(page, size, "investigation-tools-suggestion");
    await page.setViewportSize(WIDE);
    await suggestion.click();
    await page.getByText("No matching events.").waitFor({ state: "detached" });
    assert.equal(await queryBox(page), "event = AUTH_LOGIN_FAILED");
  });

  test("the query box completes fields and the log's own values", TEST_LIMIT, async () => {
    const box = page.getByRole("textbox", { name: "Search security logs" });
    await box.fill("ho");
    const list = page.getByRole("listbox", { name: "Query suggestions" });
    await list.getByRole("option", { name: "host", exact: true }).waitFor();
    await box.press("ArrowDown");
    await box.press("Enter");
    assert.equal(await box.inputValue(), "host = ");
    await box.pressSequentially("w");
    await list.getByRole("option", { name: HOST, exact: true }).waitFor();
    assert.equal(await page.getByRole("combobox").getAttribute("aria-expanded"), "true");
    await box.press("Escape");
    await list.waitFor({ state: "hidden" });
  });

  test("full height shows the log at the window's whole height, and back", TEST_LIMIT, async () => {
    await page.getByRole("button", { name: "Clear log filter" }).click();
    const toggle = page.getByRole("button", { name: "Full height" });
    await toggle.click();
    await page.getByRole("button", { name: "Full height", pressed: true }).waitFor();
    for (const size of SIZES) await saveScreenshotAt(page, size, "investigation-tools-full-height");
    await page.setViewportSize(WIDE);
    const fullyShown = await page.evaluate(() => {
      const region = document.querySelector('[aria-label="Security event logs"]');
      const bottom = region.getBoundingClientRect().bottom;
      return [...region.querySelectorAll("tbody tr")].filter((row) => row.getBoundingClientRect().bottom <= bottom)
        .length;
    });
    assert.ok(fullyShown >= 15, `the table shows ${fullyShown} whole rows at 1100×730`);
    assert.equal(await page.locator(".infrastructure").count(), 1, "the scene is folded, not taken down");
    assert.equal(await page.locator(".infrastructure").isVisible(), false);

    // Remembered across a reload, like the window's other settings.
    await page.reload();
    await page.getByRole("button", { name: /^Security console/ }).click();
    await page.getByRole("button", { name: "Full height", pressed: true }).click();
    await page.getByRole("button", { name: "Full height", pressed: false }).waitFor();
    assert.equal(await page.locator(".infrastructure").isVisible(), true);
  });
});
