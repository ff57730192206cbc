// A review judged over the incident's whole arc: a one-host compromise
// isolated (which closes the campaign at once) reads "No clean restore" with
// a B; the restore the player starts from the Response tab right after the
// close counts, and the closed report's grade rises to an A with the reason
// that says so. A second world, patched before a web compromise, reads as
// stopped by posture. Screenshots of the three reviews.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { openConsole, saveScreenshotAt } from "../lib/browser.mjs";
import { prepareDataDirectory } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };
const SIZE = { width: 1100, height: 730 };

// The starting world's campaign has a session on WEB-01 by tick 80; isolating
// the host contains it and writes its report. Paused, the world stays within
// the restore's grace however slowly the test runs.
const ISOLATED = [
  { cmd: "tick", n: 80 },
  { cmd: "act", action: { type: "isolate", host: "WEB-01" } },
  { cmd: "act", action: { type: "pause" } },
];

// WEB-01 patched (12 s of maintenance) long before a practice web
// compromise, whose exploit then fails: contained with no access.
const PATCHED_FIRST = [
  { cmd: "tick", n: 2 },
  { cmd: "act", action: { type: "patch", host: "WEB-01" } },
  { cmd: "tick", n: 20 },
  { cmd: "act", action: { type: "practice", kind: "web_compromise" } },
  { cmd: "tick", n: 40 },
  { cmd: "act", action: { type: "pause" } },
];

const button = (scope, name) => scope.getByRole("button", { name, exact: true });
const tab = (page, caption) => page.getByRole("button", { name: new RegExp(`^${caption}`) });
const consoleButton = (page) => page.getByRole("button", { name: /^Security console/ });

async function openTab(page, caption) {
  if (await page.locator(".collapsed-content").isVisible()) {
    await page.getByRole("button", { name: "Expand", exact: true }).click();
  }
  if ((await consoleButton(page).getAttribute("aria-expanded")) !== "true") await consoleButton(page).click();
  await consoleButton(page).and(page.locator('[aria-expanded="true"]')).waitFor();
  await tab(page, caption).click();
  await page.getByRole("button", { name: new RegExp(`^${caption}`), pressed: true }).waitFor();
}

const reasons = (page) => page.locator(".grade-reasons li").allTextContents();

async function startFrom(commands) {
  const dataDirectory = await prepareDataDirectory(commands);
  const server = await startServer({ dataDirectory });
  const browser = await openConsole(server, SIZE);
  return { dataDirectory, server, browser, page: browser.page };
}

async function stop(run) {
  await run?.browser?.close();
  await run?.server?.stop();
  if (run?.dataDirectory) await removeDataDirectory(run.dataDirectory);
}

describe("a closed report's grade rises when the player restores in time", () => {
  let run;
  before(async () => {
    run = await startFrom(ISOLATED);
  });
  after(() => stop(run));

  test("isolated, not yet restored: a B that says how to earn the letter back", TEST_LIMIT, async () => {
    const { page } = run;
    await openTab(page, "Incident review");
    await page.getByRole("heading", { name: "A quieter network. A clearer picture." }).waitFor();
    assert.equal((await page.locator(".grade-badge").textContent()).trim(), "B");
    const shown = await reasons(page);
    assert.ok(shown.some((reason) => /: isolating WEB-01 at 00:01:20 cut the attacker off\.$/.test(reason)), shown.join("\n"));
    assert.ok(shown.includes("No clean restore of WEB-01 yet: isolate it, then restore it within 120 s of the close or before it serves again."));
    const lessons = page.locator(".report-analysis .acted-on li");
    assert.equal(await lessons.count(), 4, "the recommendations are listed once, in the lessons");
    assert.equal(await page.locator(".acted-on").count(), 1);
    await saveScreenshotAt(page, SIZE, "review-arc-before-restore");
  });

  test("a restore from the Response tab after the close lifts the grade to A", TEST_LIMIT, async () => {
    const { page } = run;
    await openTab(page, "Response");
    await button(page, "Restore · $20").click();
    await page.getByRole("status").filter({ hasText: "Restoring clean backup." }).waitFor();
    await openTab(page, "Incident review");
    await page.locator(".grade-badge", { hasText: "A" }).waitFor({ timeout: 10_000 });
    const shown = await reasons(page);
    // Paused, the restore starts in the tick of the close.
    assert.ok(shown.includes("Every affected host was restored from a clean backup."), shown.join("\n"));
    assert.ok(!shown.some((reason) => reason.startsWith("No clean restore")));
    await page.getByText("Started a clean restore of WEB-01").waitFor();
    await page.locator(".report-analysis .acted-on li.done", { hasText: "Isolate and restore affected hosts" }).waitFor();
    assert.equal((await page.locator(".record-grades li").last().textContent()).trim(), "A");
    await saveScreenshotAt(page, SIZE, "review-arc-after-restore");
  });
});

describe("a defence in place before the campaign is credited by name", () => {
  let run;
  before(async () => {
    run = await startFrom(PATCHED_FIRST);
  });
  after(() => stop(run));

  test("patched before a web compromise: an A for posture, with the patch's time", TEST_LIMIT, async () => {
    const { page } = run;
    await openTab(page, "Incident review");
    await page.locator(".grade-badge").waitFor();
    assert.equal((await page.locator(".grade-badge").textContent()).trim(), "A");
    assert.deepEqual(await reasons(page), [
      "Stopped by posture before any access: the patch at 00:00:02 closed the weakness before the exploit.",
    ]);
    await page.locator(".report-analysis .acted-on li.done", { hasText: "Patch exposed web services" }).waitFor();
    await saveScreenshotAt(page, SIZE, "review-arc-posture");
  });
});
