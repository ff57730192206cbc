// Responding the way a player does: the whole recovery of a host after a
// password-guessing campaign, a purchase from the shop, a practice exercise
// from the field guide, a purchase the money no longer covers, and the
// dialogs' keyboard behaviour. Every world is prepared by vantorr-sim and
// paused, so nothing moves unless the test lets the clock run.
//
// Isolating the host is the step that closes the campaign: with every
// foothold on an isolated host the core contains the campaign within the same
// action and writes its report, so the console switches to the review right
// after "Isolate host". The remaining steps recover the host, and "Resume
// host" is only accepted once the clean restore has finished its 15 seconds
// of maintenance on the running clock.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { showTab } from "../lib/console_page.mjs";
import { prepareDataDirectory, runScenario } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const CONSOLE_OPEN = { width: 1100, height: 730 };

// The starting world's campaign raises its first alert at tick 63 and has a
// session on WEB-01 by tick 80, so the restore has a foothold to remove.
const FOOTHOLD_TAKEN = [{ cmd: "tick", n: 80 }];
// Before tick 45 no campaign has started yet.
const QUIET_START = [{ cmd: "tick", n: 10 }];
const PAUSE = { cmd: "act", action: { type: "pause" } };
// A restore keeps the host in maintenance for this many ticks.
const RESTORE_SECONDS = 15;

function clock(seconds) {
  const two = (value) => String(value).padStart(2, "0");
  return `${two(Math.floor(seconds / 3600))}:${two(Math.floor(seconds / 60) % 60)}:${two(seconds % 60)}`;
}

// A string names a button exactly; "Add server" also carries its key badge.
const button = (scope, name) => scope.getByRole("button", { name, exact: true });
const ADD_SERVER = /^Add server/;

/**
 * Waits for the notification to read exactly `text` and checks it is shown as
 * an ordinary notice: success texts and the core's refusals alike are not
 * errors, only a lost connection or a failed window operation is.
 */
async function expectNotice(page, text) {
  const notice = page.getByRole("status").filter({ hasText: text });
  await notice.waitFor({ timeout: 10_000 });
  assert.equal((await notice.textContent()).trim(), text);
  assert.equal(
    await notice.evaluate((element) => element.classList.contains("toast-error")),
    false,
    `"${text}" is not shown in the error style`,
  );
}

/** The asset workbench: the Response tab's left half (it has no landmark role). */
function workbench(page) {
  return page.locator(".response-host");
}

async function workbenchPill(page) {
  return (await workbench(page).locator(".asset-title .pill").textContent()).trim();
}

/** The text of the option the drop-down shows. */
function shownOption(select) {
  return select.evaluate((element) => element.selectedOptions[0]?.textContent ?? "");
}

async function isFocused(locator) {
  return locator.evaluate((element) => element === document.activeElement);
}

/** A paused world taken `commands` from the starting world, with fields of its World JSON replaced. */
async function prepareWorldWith(commands, fields) {
  const answers = await runScenario([...commands, { cmd: "world" }]);
  const world = { ...answers.at(-1), paused: true, ...fields };
  return prepareDataDirectory([{ cmd: "load", world }]);
}

/** A console at 1100 × 730 on a new server for `dataDirectory`; `stop()` ends both. */
async function consoleOn(dataDirectory) {
  const server = await startServer({ dataDirectory });
  try {
    const browser = await openConsole(server, CONSOLE_OPEN);
    return {
      server,
      browser,
      page: browser.page,
      stop: async () => {
        await browser.close();
        await server.stop();
      },
    };
  } catch (error) {
    await server.stop();
    throw error;
  }
}

describe("recovering a host after a password-guessing campaign", () => {
  let dataDirectory;
  let session;
  let page;
  let report;

  before(async () => {
    // What the core writes when the host is isolated in this world.
    const answers = await runScenario([...FOOTHOLD_TAKEN, { cmd: "act", action: { type: "isolate", host: "WEB-01" } }]);
    report = answers.at(-1).reports.at(-1);
    dataDirectory = await prepareDataDirectory([...FOOTHOLD_TAKEN, PAUSE]);
    session = await consoleOn(dataDirectory);
    page = session.page;
  });

  after(async () => {
    await session?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("isolating the host contains the campaign and opens its report", TEST_LIMIT, async () => {
    assert.equal(report.outcome, "Contained", "the core contains the campaign when the host is isolated");

    const note = page.locator("aside", { hasText: "SUSPICIOUS ACTIVITY" });
    await note.getByRole("button", { name: "Investigate" }).click();
    await page.getByRole("button", { name: /^Event stream/, pressed: true }).waitFor();
    await saveScreenshotAt(page, CONSOLE_OPEN, "response-event-stream");

    await showTab(page, "Response");
    assert.equal(await page.getByRole("combobox", { name: "Selected asset" }).inputValue(), "WEB-01");
    assert.equal(await workbenchPill(page), "ONLINE");
    await saveScreenshotAt(page, CONSOLE_OPEN, "response-online");

    await button(page, "Isolate host").click();
    await expectNotice(page, "Host isolated. All traffic denied; service income paused.");
    await page.getByRole("button", { name: /^Incident review/, pressed: true }).waitFor();
    await page.getByRole("heading", { name: "A quieter network. A clearer picture." }).waitFor();
    const review = page.locator(".report-content");
    assert.equal(await review.getByText("Contained", { exact: true }).count(), 1, "the outcome pill");
    assert.equal(
      await shownOption(page.getByRole("combobox", { name: "POST-INCIDENT REVIEW" })),
      `Incident ${report.id} · Contained · ${clock(report.closed_tick)}`,
    );
    await review.getByText(report.root_cause, { exact: true }).waitFor();
    // Containment resolves the alerts, so the scene has nothing left to flag.
    await page.locator("aside", { hasText: "ON WATCH" }).getByRole("heading", { name: "Room to breathe." }).waitFor();
    await saveScreenshotAt(page, CONSOLE_OPEN, "response-report");
  });

  test("a resume before the clean restore is refused with the core's recovery check", TEST_LIMIT, async () => {
    await showTab(page, "Response");
    assert.equal(await workbenchPill(page), "ISOLATED");

    await button(page, "Rotate credential").click();
    await expectNotice(page, "Credential rotated. Old credentials invalidated; existing sessions remain.");
    await page.getByText("credential v2", { exact: true }).waitFor();

    await button(page, "Resume host").click();
    await expectNotice(page, "Recovery check failed: restore a clean backup before reconnecting this host.");
    assert.equal(await workbenchPill(page), "ISOLATED", "the refusal changed nothing");
  });

  test("the restore runs on the clock, then the host is resumed", { timeout: 90_000 }, async () => {
    await button(page, "Restore · $20").click();
    await expectNotice(page, "Restoring clean backup. Keep the host isolated until recovery completes.");
    assert.equal(await workbenchPill(page), `restore · ${RESTORE_SECONDS}s`);
    assert.equal(await button(page, "Resume host").isDisabled(), true, "no resume while the restore runs");
    await saveScreenshotAt(page, CONSOLE_OPEN, "response-restoring");

    await button(page, "Resume simulation").click();
    await expectNotice(page, "Simulation resumed.");
    // The restore takes 15 ticks of one second; the deadline leaves room for
    // a slow machine without letting a stuck clock hang the run.
    await page
      .getByRole("button", { name: "Resume host", exact: true, disabled: false })
      .waitFor({ timeout: (RESTORE_SECONDS + 30) * 1000 });
    assert.equal(await workbenchPill(page), "ISOLATED", "a restored host stays isolated until resumed");

    await button(page, "Resume host").click();
    await expectNotice(page, "Host reconnected. Service resumed.");
    await button(page, "Isolate host").waitFor();
    assert.equal(await workbenchPill(page), "ONLINE");
    // Paused again so that the pictures hold still.
    await button(page, "Pause simulation").click();
    await button(page, "Resume simulation").waitFor();
    await saveScreenshotAt(page, CONSOLE_OPEN, "response-recovered");

    await showTab(page, "Incident review");
    await page.getByRole("heading", { name: "A quieter network. A clearer picture." }).waitFor();
    assert.equal(
      await shownOption(page.getByRole("combobox", { name: "POST-INCIDENT REVIEW" })),
      `Incident ${report.id} · Contained · ${clock(report.closed_tick)}`,
    );
  });
});

describe("the shop and the field guide", () => {
  let dataDirectory;
  let session;
  let page;

  before(async () => {
    dataDirectory = await prepareDataDirectory([...QUIET_START, PAUSE]);
    session = await consoleOn(dataDirectory);
    page = session.page;
  });

  after(async () => {
    await session?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  // The first, second and last controls of each dialog in document order; the
  // starting cash affords every server, so every buy button is enabled.
  const dialogs = [
    {
      opener: ADD_SERVER,
      openerName: "Add server",
      title: "Grow your homelab.",
      first: "Close server shop",
      second: "Buy server $90",
      last: "Buy server $120",
      screenshot: "shop-dialog",
    },
    {
      opener: "Provision a new server",
      title: "Grow your homelab.",
      first: "Close server shop",
      second: "Buy server $90",
      last: "Buy server $120",
    },
    {
      opener: "Field guide",
      title: "Stay curious. Follow the evidence.",
      first: "Close field guide",
      second: "New run",
      last: "Run exercise",
      screenshot: "guide-dialog",
    },
  ];

  for (const dialog of dialogs) {
    const name = `"${dialog.title}" from "${dialog.openerName ?? dialog.opener}"`;
    test(`${name}: the focus stays inside the dialog and returns to the opener`, TEST_LIMIT, async () => {
      const opener = button(page, dialog.opener);
      await opener.focus();
      await page.keyboard.press("Enter");
      const open = page.getByRole("dialog", { name: dialog.title });
      await open.waitFor();
      // Controls are buttons unless a row says otherwise.
      const control = (target) =>
        typeof target === "string"
          ? button(open, target)
          : open.getByRole(target.role, { name: target.name, exact: true });
      assert.ok(await isFocused(control(dialog.first)), "the focus moves into the dialog");
      if (dialog.screenshot) await saveScreenshotAt(page, CONSOLE_OPEN, dialog.screenshot);

      await page.keyboard.press("Shift+Tab");
      assert.ok(await isFocused(control(dialog.last)), "Shift+Tab on the first control goes to the last");
      await page.keyboard.press("Tab");
      assert.ok(await isFocused(control(dialog.first)), "Tab on the last control goes to the first");
      await page.keyboard.press("Tab");
      assert.ok(await isFocused(control(dialog.second)), "any other Tab moves as usual");

      await page.keyboard.press("Escape");
      await open.waitFor({ state: "detached" });
      assert.ok(await isFocused(opener), "the focus returns to the opener");
    });
  }

  test("a database bought in the shop waits on the Response tab, ready to deploy", TEST_LIMIT, async () => {
    await button(page, ADD_SERVER).click();
    const shop = page.getByRole("dialog", { name: "Grow your homelab." });
    const database = page.getByRole("heading", { name: "Database", exact: true });
    const card = shop.getByRole("article").filter({ has: database });
    await button(card, "Buy server $150").click();
    await expectNotice(page, "Server provisioned. Select it and deploy its service to start earning.");
    await shop.waitFor({ state: "detached" });

    await page.getByRole("button", { name: /^Response/, pressed: true }).waitFor();
    assert.equal(await page.getByRole("combobox", { name: "Selected asset" }).inputValue(), "DB-01");
    await workbench(page).getByRole("heading", { name: "DB-01" }).waitFor();
    await button(workbench(page), "Deploy service").waitFor();
    assert.equal(await workbenchPill(page), "READY");
    const tile = page.getByRole("button", { name: "Inspect DB-01" });
    assert.equal(await tile.evaluate((element) => element.classList.contains("selected")), true);
    await saveScreenshotAt(page, CONSOLE_OPEN, "shop-purchase-response");
  });

  test("an exercise of the chosen kind starts from the field guide", TEST_LIMIT, async () => {
    const guide = page.getByRole("dialog", { name: "Stay curious. Follow the evidence." });
    await button(page, "Field guide").click();
    const kind = guide.getByRole("combobox", { name: "Practice incident type" });
    await kind.selectOption({ label: "Unpatched web service" });
    await button(guide, "Run exercise").click();
    await expectNotice(page, "Exercise started. Watch for evidence as the campaign unfolds.");
    await guide.waitFor({ state: "detached" });

    // A second start is refused by the core: the first one is running.
    await button(page, "Field guide").click();
    await button(guide, "Run exercise").click();
    await expectNotice(page, "An exercise is already running. Investigate and contain it first.");
    await guide.waitFor({ state: "detached" });

    // Isolating its target contains it at the perimeter, and the report names
    // the kind of attack that was chosen.
    await showTab(page, "Response");
    await page.getByRole("combobox", { name: "Selected asset" }).selectOption("WEB-01");
    await button(page, "Isolate host").click();
    await page.getByRole("button", { name: /^Incident review/, pressed: true }).waitFor();
    await page
      .getByText("Attempted entry: Unpatched public web service. No access established.", { exact: true })
      .waitFor();
    await page.getByText("Night Shift · No hosts compromised", { exact: true }).waitFor();
    await saveScreenshotAt(page, CONSOLE_OPEN, "exercise-report");
  });
});

describe("a purchase the money no longer covers", () => {
  // Exactly the price of a web server: the shop offers it, and nothing dearer.
  const CASH = 90_000_000;
  let dataDirectory;
  let session;
  let page;

  before(async () => {
    dataDirectory = await prepareWorldWith(QUIET_START, { cash: CASH, money_remainder: 0 });
    session = await consoleOn(dataDirectory);
    page = session.page;
  });

  after(async () => {
    await session?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  /**
   * Keeps the page's view of the world as it is now: every later refresh is
   * answered with the first one's answer, asked for complete (as held by
   * nothing) so that it stands on its own each time. Resolves, once that
   * answer is in hand, to the function that lets refreshes through again.
   */
  async function holdViewStill(target) {
    let captured;
    let ready;
    const held = new Promise((resolve) => (ready = resolve));
    const isStateUrl = (url) => url.pathname === "/api/state";
    const handler = async (route) => {
      if (!captured) {
        const complete = new URL(route.request().url());
        complete.searchParams.set("holds", "0");
        const response = await route.fetch({ url: complete.href });
        captured = { status: response.status(), headers: response.headers(), body: await response.body() };
        ready();
      }
      await route.fulfill(captured);
    };
    await target.route(isStateUrl, handler);
    await held;
    return () => target.unroute(isStateUrl, handler);
  }

  test("the core refuses it and its text is shown as an ordinary notice", TEST_LIMIT, async () => {
    // The page greys out what it can see is unaffordable, so the core's
    // refusal reaches a player when the money went elsewhere since the last
    // refresh: here a second console window spends it while this one's view
    // is held still.
    await button(page, ADD_SERVER).click();
    const shop = page.getByRole("dialog", { name: "Grow your homelab." });
    assert.equal(await button(shop, "Buy server $90").isEnabled(), true, "cash equal to the price is enough");
    assert.equal(await button(shop, "Buy server $150").isDisabled(), true);
    const letRefreshesThrough = await holdViewStill(page);

    const other = await session.browser.context.newPage();
    try {
      await other.goto(session.server.origin);
      await button(other, ADD_SERVER).click();
      await button(other.getByRole("dialog"), "Buy server $90").click();
      await expectNotice(other, "Server provisioned. Select it and deploy its service to start earning.");
    } finally {
      await other.close();
    }

    await button(shop, "Buy server $90").click();
    await expectNotice(page, "Requires $90");
    await shop.waitFor({ state: "detached" });
    await page.getByRole("button", { name: /^Response/, pressed: true }).waitFor();
    await saveScreenshotAt(page, CONSOLE_OPEN, "refused-purchase");

    // Once refreshes flow again the rack holds the other window's server and
    // nothing more: the refusal bought nothing.
    await letRefreshesThrough();
    await page.getByRole("button", { name: "Inspect WEB-02" }).waitFor({ timeout: 10_000 });
    assert.equal(await page.getByRole("button", { name: /^Inspect [A-Z]+-\d+$/ }).count(), 2);
  });
});
