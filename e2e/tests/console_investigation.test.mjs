// Investigating the first alert the way a player does: from the scene note
// to the filtered event stream, a query the core refuses, and a lost
// connection dismissed. The world is prepared by vantorr-sim: the starting
// world left alone for 70 seconds (its first alert is raised at tick 63) and
// then paused, so that the next alert (tick 73) cannot arrive while the test
// looks at the first one, and the pictures hold still.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { prepareDataDirectory, runScenario } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const CONSOLE_CLOSED = { width: 1100, height: 330 };
const CONSOLE_OPEN = { width: 1100, height: 730 };

const LEFT_ALONE = [{ cmd: "tick", n: 70 }];
const PREPARED = [...LEFT_ALONE, { cmd: "act", action: { type: "pause" } }];
const FIRST_ALERT = { host: "WEB-01", source: "192.0.2.41", time: "00:01:03", title: "Authentication anomaly" };
const HOST_FILTER = `host = ${FIRST_ALERT.host}`;

function clock(seconds) {
  const two = (value) => String(value).padStart(2, "0");
  return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
}

/** The event table's body rows as [time, event, asset, source], top to bottom. */
async function tableRows(page) {
  const rows = page.getByRole("region", { name: "Security event logs" }).locator("tbody").getByRole("row");
  // The event cell's first line is the event name; the message line follows it.
  return rows.evaluateAll((elements) =>
    elements.map((row) => [...row.cells].map((cell) => cell.firstChild?.textContent ?? "")),
  );
}

/** What the table must show for `events` (oldest first, as the core answers). */
function expectedRows(events) {
  return [...events].reverse().map((event) => [clock(event.tick), event.event, event.host, event.source_ip]);
}

describe("investigating the first alert", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;
  let hostEvents;

  before(async () => {
    [, hostEvents] = await runScenario([...LEFT_ALONE, { cmd: "search", query: HOST_FILTER }]);
    dataDirectory = await prepareDataDirectory(PREPARED);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, CONSOLE_CLOSED);
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("the scene note names the host, and Investigate opens the filtered event stream", TEST_LIMIT, async () => {
    // The note is an aside inside the scene's section, which gives it no
    // landmark role; its own words find it.
    const note = page.locator("aside", { hasText: "SUSPICIOUS ACTIVITY" });
    await note.getByRole("heading", { name: FIRST_ALERT.host }).waitFor();
    await note.getByText(`${FIRST_ALERT.title}. Follow the evidence before you act.`).waitFor();
    await saveScreenshotAt(page, CONSOLE_CLOSED, "investigation-console-closed");

    await note.getByRole("button", { name: "Investigate" }).click();
    await page.getByRole("button", { name: /^Event stream/, pressed: true }).waitFor();
    await page.getByText("FILTERED TELEMETRY · newest first").waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Search security logs" }).inputValue(), HOST_FILTER);

    const expected = expectedRows(hostEvents);
    await page.waitForFunction(
      (count) => document.querySelectorAll('[aria-label="Security event logs"] tbody tr').length === count,
      expected.length,
      { timeout: 10_000 },
    );
    assert.deepEqual(await tableRows(page), expected);
    assert.ok(expected.some(([, event]) => event === "AUTH_LOGIN_FAILED"), "the evidence of the alert is in the log");

    const card = page.getByRole("button", { name: new RegExp(FIRST_ALERT.title) });
    assert.equal(await card.count(), 1, "one alert is open in the prepared world");
    assert.equal(await card.getByText(FIRST_ALERT.time, { exact: true }).count(), 1);
    assert.equal(await card.getByText(FIRST_ALERT.source, { exact: true }).count(), 1);
    await saveScreenshotAt(page, CONSOLE_OPEN, "investigation-event-stream");
  });

  test("a click on the alert card filters the log again, staying on the Event stream", TEST_LIMIT, async () => {
    await page.setViewportSize(CONSOLE_OPEN);
    await page.getByRole("button", { name: "Clear log filter" }).click();
    await page.getByText("LIVE TELEMETRY · newest first").waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Search security logs" }).inputValue(), "");

    await page.getByRole("button", { name: new RegExp(FIRST_ALERT.title) }).click();
    await page.getByText("FILTERED TELEMETRY · newest first").waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Search security logs" }).inputValue(), HOST_FILTER);
    await page.getByRole("button", { name: /^Event stream/, pressed: true }).waitFor();
  });

  test("a query the core refuses is announced and the previous results go", TEST_LIMIT, async () => {
    await page.setViewportSize(CONSOLE_OPEN);
    const box = page.getByRole("textbox", { name: "Search security logs" });
    const before = expectedRows(hostEvents);
    assert.deepEqual(await tableRows(page), before);

    const refusals = [
      { why: "a filter without a value", query: "host = ", error: "Each filter needs one value" },
      {
        why: "a field the language does not know",
        query: "nonsense ===",
        error: "Unknown field 'nonsense'. Use event, source_ip, host, or user.",
      },
    ];
    for (const refusal of refusals) {
      await box.fill(refusal.query);
      await box.press("Enter");
      const announced = page.getByRole("alert").filter({ hasText: refusal.error });
      await announced.waitFor({ timeout: 10_000 });
      assert.equal((await announced.textContent()).trim(), refusal.error, refusal.why);
      // Rows of the earlier query under the refused one would pass for its answer.
      assert.deepEqual(await tableRows(page), [], `${refusal.why}: the previous results go`);
      assert.equal(await page.getByText("QUERY REFUSED · no rows shown").count(), 1, `${refusal.why}: said so`);
      assert.equal(await box.inputValue(), refusal.query, `${refusal.why}: the box keeps what was typed`);
    }
    await saveScreenshotAt(page, CONSOLE_OPEN, "investigation-query-error");

    await box.fill(HOST_FILTER);
    await box.press("Enter");
    // A successful search takes the message away and brings its rows.
    await page.getByRole("alert").waitFor({ state: "detached" });
    await page.getByText("FILTERED TELEMETRY · newest first").waitFor();
    assert.deepEqual(await tableRows(page), before);
  });

  test("the Response tab's block box holds the alert's source", TEST_LIMIT, async () => {
    await page.getByRole("button", { name: /^Response/ }).click();
    await page.getByRole("button", { name: /^Response/, pressed: true }).waitFor();
    assert.equal(await page.getByRole("textbox", { name: "Source IP to block" }).inputValue(), FIRST_ALERT.source);
    await saveScreenshotAt(page, CONSOLE_OPEN, "investigation-response");
    await page.getByRole("button", { name: /^Event stream/ }).click();
  });

  test("a lost connection is shown until the player dismisses it", TEST_LIMIT, async () => {
    await server.stop("SIGKILL");
    const notification = page.getByRole("status");
    const dismiss = notification.getByRole("button", { name: "Dismiss notification" });
    await dismiss.waitFor({ timeout: 10_000 });
    const errorText = (await notification.textContent()).trim();
    assert.notEqual(errorText, "");
    await saveScreenshotAt(page, CONSOLE_OPEN, "investigation-connection-lost");

    // Every refresh fails again within a second and would raise the error
    // anew; holding the next one open (the page waits for it up to its time
    // limit) lets the dismissal be seen without a race.
    const held = new Promise((resolve) => page.route((url) => url.pathname === "/api/state", resolve, { times: 1 }));
    await held;
    await dismiss.click();
    // An empty notification stays in the page for screen readers but draws
    // nothing, so nothing with the role "status" is left to see.
    await notification.waitFor({ state: "hidden", timeout: 3_000 });
    assert.equal(await page.getByText(errorText).count(), 0);
  });
});
