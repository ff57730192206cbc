// Browser mode's world in pieces and its clock that runs only while a page is
// open, played in Chromium against a real vantorr-web: the page puts each
// world together from the pieces it lacks, and closing the last page holds
// the clock (saved, the game's pause untouched) until a page asks again.
import assert from "node:assert/strict";
import http from "node:http";
import { after, before, describe, test } from "node:test";
import { launchBrowser } from "../lib/browser.mjs";
import { prepareDataDirectory } from "../lib/prepared_world.mjs";
import { removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 90_000 };
const STARTED = "Clock started: a page is open.";
const STOPPED = "Clock stopped: no page is open.";

/** GET `path` with the signed-in browser's cookie; resolves the decoded body. */
function getWithCookie(server, path, cookie) {
  return new Promise((resolve, reject) => {
    const headers = { Host: `127.0.0.1:${server.port}`, Cookie: cookie };
    const outgoing = http.request({ host: "127.0.0.1", port: server.port, path, headers, agent: false }, (response) => {
      let text = "";
      response.setEncoding("utf8");
      response.on("data", (chunk) => (text += chunk));
      response.on("end", () => resolve(JSON.parse(text)));
    });
    outgoing.on("error", reject);
    outgoing.end();
  });
}

/** Resolves once vantorr-web has printed `line` `count` times in all. */
async function printed(server, line, count = 1) {
  const deadline = Date.now() + 20_000;
  const times = () => server.stdoutText().split("\n").filter((printedLine) => printedLine === line).length;
  while (times() < count) {
    if (Date.now() > deadline) assert.fail(`vantorr-web did not print "${line}" ${count} times:\n${server.stdoutText()}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

describe("browser mode's world in pieces and its clock", () => {
  let dataDirectory;
  let server;
  let browser;

  before(async () => {
    // A world with history: a closed incident report and a full-ish log, the
    // parts that used to travel whole every second.
    dataDirectory = await prepareDataDirectory([{ cmd: "tick", n: 900 }]);
    server = await startServer({ dataDirectory });
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    if (dataDirectory) await removeDataDirectory(dataDirectory);
  });

  test("the clock waits for the first page", TEST_LIMIT, async () => {
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(server.stdoutText().trim().split("\n").length, 1, "only the address line");
  });

  test("the page puts each world together from the pieces it lacks", TEST_LIMIT, async () => {
    const { page } = browser;
    // The page's own refreshes, in the order they were answered.
    const refreshes = [];
    page.on("response", (response) => {
      const url = new URL(response.url());
      if (url.pathname !== "/api/state" || !url.searchParams.has("holds") || !response.ok()) return;
      refreshes.push(response.text().then((body) => ({ holds: Number(url.searchParams.get("holds")), body })));
    });
    await page.goto(server.signInUrl);
    const clock = page.locator(".sim-clock");
    await clock.waitFor();
    await printed(server, STARTED);
    const first = await clock.textContent();
    await page.waitForFunction((shown) => document.querySelector(".sim-clock")?.textContent !== shown, first);
    while (refreshes.length < 5) await page.waitForTimeout(200);
    const answers = (await Promise.all(refreshes)).map(({ holds, body }) => ({
      holds,
      bytes: body.length,
      envelope: JSON.parse(body),
    }));

    // The whole view beside them, asked for under a page name of its own
    // that then leaves: a caller that names no page would keep the clock
    // running for two minutes.
    const whole = await page.evaluate(async () => {
      const text = await (await fetch("/api/state?page=e2e-probe")).text();
      const json = { method: "POST", headers: { "Content-Type": "application/json" } };
      await fetch("/api/leave", { ...json, body: JSON.stringify("e2e-probe") });
      return text;
    });
    const [opening, ...later] = answers;
    assert.equal(opening.holds, 0);
    assert.equal(opening.envelope.base, 0, "the first answer is complete");
    for (const [index, answer] of later.entries()) {
      const before = answers[index];
      assert.equal(answer.holds, before.envelope.gen, "each request names the reply the page put together last");
      assert.equal(answer.envelope.base, before.envelope.gen, "and gets only what it lacks");
      assert.ok(answer.bytes < whole.length / 10, `${answer.bytes} bytes beside ${whole.length} for the whole view`);
    }
    // What the page shows is the world of the latest reply, put together.
    const shownTick = await page.evaluate(() => document.querySelector(".sim-clock")?.textContent);
    assert.match(shownTick ?? "", /^\d\d:\d\d:\d\d$/);
    assert.equal(JSON.parse(whole).paused, false);
  });

  test("closing the last page stops the clock; the next page's request starts it", TEST_LIMIT, async () => {
    const [cookie] = await browser.context.cookies();
    const { page } = browser;
    const shown = await page.locator(".sim-clock").textContent();
    const [hours, minutes, seconds] = shown.split(":").map(Number);
    const lastSeenTick = hours * 3600 + minutes * 60 + seconds;
    await page.close({ runBeforeUnload: true });
    await printed(server, STOPPED);
    // Time stands still: a few seconds later the world is where the page left it.
    await new Promise((resolve) => setTimeout(resolve, 4000));
    const stopped = server.stdoutText();
    const held = await getWithCookie(server, "/api/state", `${cookie.name}=${cookie.value}`);
    assert.ok(held.tick <= lastSeenTick + 2, `the page showed ${lastSeenTick}; ${held.tick} after the hold`);
    await printed(server, STARTED, 2);
    await new Promise((resolve) => setTimeout(resolve, 2500));
    const running = await getWithCookie(server, "/api/state", `${cookie.name}=${cookie.value}`);
    assert.equal(held.paused, false, "a hold of the clock, not the game's pause");
    assert.ok(running.tick >= held.tick + 2, `ticking again: ${held.tick} then ${running.tick}`);
    assert.ok(stopped.endsWith(`${STOPPED}\n`), stopped);
  });
});
