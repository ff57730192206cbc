// Starting over the way a player does: from the field guide, open New run,
// choose escalation at the calm pace and confirm. The console then plays a
// new world from its first seconds, the workspace bar names the run, and the
// old save is kept as a dated backup beside the new one.
//
// The run's rules come from the core: a core whose view has no "escalation"
// member starts every run as classic, and the workspace bar must then say
// "Classic"; once the member is there it must say "Escalation · calm". The
// test reads the view itself to know which it is talking to.
import assert from "node:assert/strict";
import { readdir, stat } from "node:fs/promises";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { prepareDataDirectory } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 90_000 };
const CONSOLE_OPEN = { width: 1100, height: 730 };
const NARROW = { width: 390, height: 900 };
// Far enough into the old world that a new one, whose clock runs while the
// page is open, cannot have caught up during the test.
const OLD_TICK = 600;
const BACKUP_NAME = /^world-\d{4}-\d{2}-\d{2}T\d{4}(-\d+)?\.sqlite$/;

const button = (scope, name) => scope.getByRole("button", { name, exact: true });

async function isFocused(locator) {
  return locator.evaluate((element) => element === document.activeElement);
}

/** The whole view, as the page's own API answers it (the page is signed in). */
function currentView(page) {
  return page.evaluate(async () => (await fetch("/api/state")).json());
}

async function backupsIn(directory) {
  return (await readdir(directory)).filter((name) => BACKUP_NAME.test(name));
}

describe("starting a new run from the field guide", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;

  before(async () => {
    dataDirectory = await prepareDataDirectory([{ cmd: "tick", n: OLD_TICK }, { cmd: "act", action: { type: "pause" } }]);
    server = await startServer({ dataDirectory });
    browser = await openConsole(server, CONSOLE_OPEN);
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("the workspace bar names the run the world plays", TEST_LIMIT, async () => {
    assert.equal((await page.locator(".workspace-bar .run-rules").textContent()).trim(), "Classic");
  });

  test("New run opens from the field guide with the focus inside, and Escape closes it", TEST_LIMIT, async () => {
    await button(page, "Field guide").click();
    await saveScreenshotAt(page, CONSOLE_OPEN, "new-run-field-guide");
    await button(page, "New run").click();
    const dialog = page.getByRole("dialog", { name: "Begin a new run." });
    await dialog.waitFor();
    assert.equal(await isFocused(button(dialog, "Close new run")), true);
    assert.match(await dialog.textContent(), /kept as a backup file beside the save/);
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    assert.equal(await isFocused(button(page, "Field guide")), true, "the focus goes back where the player was");
    assert.equal(await backupsIn(dataDirectory).then((names) => names.length), 0, "closing starts nothing");
  });

  test("choosing escalation at the calm pace and confirming starts a new world", TEST_LIMIT, async () => {
    await button(page, "Field guide").click();
    await button(page, "New run").click();
    const dialog = page.getByRole("dialog", { name: "Begin a new run." });
    await dialog.getByRole("radio", { name: /^Escalation/ }).check();
    await dialog.getByRole("radio", { name: /^Calm/ }).check();
    await saveScreenshotAt(page, CONSOLE_OPEN, "new-run-dialog");
    await saveScreenshotAt(page, NARROW, "new-run-dialog");
    await page.setViewportSize(CONSOLE_OPEN);

    await button(dialog, "Start new run").click();
    await dialog.waitFor({ state: "detached" });
    const notice = page.getByRole("status").filter({ hasText: "New run started" });
    await notice.waitFor({ timeout: 10_000 });
    assert.match(await notice.textContent(), /Your previous world is kept as a backup beside the save\./);

    const view = await currentView(page);
    assert.ok(view.tick < OLD_TICK, `the new world starts over (tick ${view.tick})`);
    const expected = view.escalation ? "Escalation · calm" : "Classic";
    await page.locator(".workspace-bar .run-rules", { hasText: expected }).waitFor();
    assert.equal((await page.locator(".workspace-bar .run-rules").textContent()).trim(), expected);
    await saveScreenshotAt(page, CONSOLE_OPEN, "new-run-started");
  });

  test("the old save is kept beside the new one, named with its date", TEST_LIMIT, async () => {
    const backups = await backupsIn(dataDirectory);
    assert.equal(backups.length, 1, `one backup in ${dataDirectory}`);
    const backup = await stat(path.join(dataDirectory, backups[0]));
    assert.ok(backup.size > 0);
    const leftovers = (await readdir(dataDirectory)).filter((name) => name.endsWith(".partial"));
    assert.deepEqual(leftovers, []);
  });
});
