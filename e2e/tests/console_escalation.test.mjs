// Twenty minutes of an escalation run by a player who bought a database and
// then looked away: breaches have put the cash below zero, an advisory and a
// leak wait unanswered, and the first campaign still runs on WEB-01. The
// clock is stepped by the scenario runner; the page takes over, paused, at
// minute 20, with the attacker on WEB-01 and DB-01. Isolating WEB-01 starves
// DB-01, whose tile then says it earns nothing and why; isolating DB-01 too
// closes the campaign, and a threat that waited is shown as a notice with its
// answer, not as an intrusion; Restore runs on credit, as escalation allows. Screenshots of the starved tile, the notice and the restore.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { showTab } from "../lib/console_page.mjs";
import { prepareDataDirectory } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const SIZE = { width: 1100, height: 730 };
const TWENTY_MINUTES = 20 * 60;

const LOOKED_AWAY = [
  { cmd: "new", ruleset: "escalation", pace: "standard", seed: 42 },
  { cmd: "act", action: { type: "buy", kind: "database" } },
  { cmd: "act", action: { type: "deploy", host: "DB-01" } },
  { cmd: "tick", n: TWENTY_MINUTES },
  { cmd: "act", action: { type: "pause" } },
];

const button = (scope, name) => scope.getByRole("button", { name, exact: true });
const consoleButton = (page) => page.getByRole("button", { name: /^Security console/ });

async function openConsoleTab(page, caption) {
  if ((await consoleButton(page).getAttribute("aria-expanded")) !== "true") await consoleButton(page).click();
  await consoleButton(page).and(page.locator('[aria-expanded="true"]')).waitFor();
  await showTab(page, caption);
}

async function isolate(page, host) {
  await openConsoleTab(page, "Response");
  await page.getByRole("combobox", { name: "Selected asset" }).selectOption(host);
  await button(page, "Isolate host").click();
}

// The cash readout in dollars, as the page writes it ("-$2,022.00" reads -2022).
async function shownCash(page) {
  const text = await page.locator(".titlebar .balance").textContent();
  return Number(text.replace("\u2212", "-").replace(/[$,\s]/g, ""));
}

describe("escalation at minute 20, after looking away", () => {
  let dataDirectory;
  let server;
  let browser;
  before(async () => {
    dataDirectory = await prepareDataDirectory(LOOKED_AWAY);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, SIZE);
  });
  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("an open intrusion is shown as one; the threats wait behind it", TEST_LIMIT, async () => {
    const { page } = browser;
    assert.ok((await shownCash(page)) < 0, "breaches have spent more than the rack earned");
    await page.locator("aside", { hasText: "SUSPICIOUS ACTIVITY" }).getByRole("button", { name: "Investigate" }).waitFor();
    assert.equal(await page.getByRole("complementary", { name: "Threat notice" }).count(), 0);
  });

  test("isolating WEB-01 starves DB-01: its tile earns nothing and says why", TEST_LIMIT, async () => {
    const { page } = browser;
    await isolate(page, "WEB-01");
    await page
      .getByRole("status")
      .filter({ hasText: "Host isolated. All traffic denied; service income paused." })
      .waitFor({ timeout: 10_000 });
    const database = page.getByRole("button", { name: "Inspect DB-01" });
    await database.getByText("No web server online").waitFor({ timeout: 10_000 });
    await database.getByText("\u2212$6").waitFor();
    await saveScreenshotAt(page, SIZE, "escalation-starved-tile");
  });

  test("once the campaign is contained, a threat is a notice with its one answer", TEST_LIMIT, async () => {
    const { page } = browser;
    // The attacker also holds DB-01: isolating it too closes the campaign.
    await isolate(page, "DB-01");
    await page.getByRole("button", { name: /^Incident review/, pressed: true }).waitFor();
    const notice = page.getByRole("complementary", { name: "Threat notice" });
    await notice.waitFor({ timeout: 10_000 });
    assert.equal(await page.locator("aside", { hasText: "SUSPICIOUS ACTIVITY" }).count(), 0);
    assert.equal(await notice.getByRole("button", { name: "Investigate" }).count(), 0);
    const answer = notice.getByRole("button");
    assert.match((await answer.textContent()).trim(), /^(Patch [A-Z]+-\d+|Rotate credential)$/);
    await saveScreenshotAt(page, SIZE, "escalation-threat-notice");
    // The block box never takes the console's own address from a threat.
    await openConsoleTab(page, "Response");
    assert.equal(await page.getByRole("textbox", { name: "Source IP to block" }).inputValue(), "");
  });

  test("Restore runs on credit: enabled below zero, and accepted", TEST_LIMIT, async () => {
    const { page } = browser;
    await openConsoleTab(page, "Response");
    await page.getByRole("combobox", { name: "Selected asset" }).selectOption("WEB-01");
    const restore = button(page, "Restore \u00b7 $20");
    assert.equal(await restore.isEnabled(), true, "escalation lets recovery run on credit");
    const before = await shownCash(page);
    await restore.click();
    await page.getByRole("status").filter({ hasText: "Restoring clean backup." }).waitFor({ timeout: 10_000 });
    await page.waitForFunction(
      (limit) => {
        const text = document.querySelector(".titlebar .balance")?.textContent ?? "";
        return Number(text.replace("\u2212", "-").replace(/[$,\s]/g, "")) <= limit;
      },
      before - 20,
      { timeout: 10_000 },
    );
    await saveScreenshotAt(page, SIZE, "escalation-restore-on-credit");
  });
});
