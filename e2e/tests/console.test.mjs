// The console page played in Chromium against a real vantorr-web: signing
// in, the connection screen, the clock, an action and a refusal, a page on
// another origin, and a server that goes away and comes back.
import assert from "node:assert/strict";
import http from "node:http";
import { after, before, describe, test } from "node:test";
import { launchBrowser, saveScreenshot } from "../lib/browser.mjs";
import { makeDataDirectory, removeDataDirectory, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 90_000 };

/** The world as the page's own request sees it. */
function fetchState(page) {
  return page.evaluate(async () => {
    const response = await fetch("/api/state");
    return { status: response.status, body: await response.json() };
  });
}

/** The page's own requests for the world, whatever reply they name as held. */
const isStateUrl = (url) => new URL(url).pathname === "/api/state";

function nextStateAnswer(page) {
  return page.waitForResponse((response) => isStateUrl(response.url()) && response.ok());
}

describe("the console in Chromium", () => {
  let dataDirectory;
  let server;
  let browser;
  let page;

  before(async () => {
    dataDirectory = await makeDataDirectory();
    server = await startServer({ dataDirectory });
    browser = await launchBrowser();
    page = browser.page;
  });

  after(async () => {
    await browser?.close();
    await server?.stop();
    await removeDataDirectory(dataDirectory);
  });

  test("a browser without the printed token is told how to connect", TEST_LIMIT, async () => {
    // Without the session cookie the server hands out none of the page, only this one line.
    const answer = await page.goto(`${server.origin}/`);
    assert.equal(answer.status(), 401);
    await page.getByText("No session: open the address vantorr-web printed").waitFor();
    await saveScreenshot(page, "no-session");
  });

  test("the connection screen gives way to the console", TEST_LIMIT, async () => {
    // The first refresh is held until the booting screen has been seen.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.goto("about:blank"); // no earlier document's refresh may take the hold
    await page.route(
      isStateUrl,
      async (route) => {
        await held;
        await route.continue();
      },
      { times: 1 },
    );
    await page.goto(server.signInUrl);
    await page.getByRole("heading", { name: "Booting your homelab…" }).waitFor();
    await saveScreenshot(page, "booting");
    release();

    await page.locator(".sim-clock").waitFor();
    assert.equal(await page.locator(".connection-screen").count(), 0);
    assert.equal(page.url(), `${server.origin}/`, "the token has left the address bar");
    await saveScreenshot(page, "console");
  });

  test("the clock advances", TEST_LIMIT, async () => {
    const clock = page.locator(".sim-clock");
    const first = await clock.textContent();
    await page.waitForFunction(
      (before) => document.querySelector(".sim-clock")?.textContent !== before,
      first,
      { timeout: 10_000 },
    );
    assert.match(await clock.textContent(), /^\d\d:\d\d:\d\d$/);
  });

  test("a pause round-trips and the world shows paused", TEST_LIMIT, async () => {
    await page.getByRole("button", { name: "Pause simulation" }).click();
    await page.getByRole("status").filter({ hasText: "Simulation paused. Take your time." }).waitFor();
    await page.getByRole("button", { name: "Resume simulation" }).waitFor();
    await page.locator("main.app.paused").waitFor();

    const state = await fetchState(page);
    assert.equal(state.status, 200);
    assert.equal(state.body.paused, true);

    // Two more refreshes later the clock still reads the same.
    const pausedClock = await page.locator(".sim-clock").textContent();
    await nextStateAnswer(page);
    await nextStateAnswer(page);
    assert.equal(await page.locator(".sim-clock").textContent(), pausedClock);
    await saveScreenshot(page, "paused");

    await page.getByRole("button", { name: "Resume simulation" }).click();
    await page.getByRole("status").filter({ hasText: "Simulation resumed." }).waitFor();
    await page.getByRole("button", { name: "Pause simulation" }).waitFor();
  });

  test("a refused action shows the core's text", TEST_LIMIT, async () => {
    const deploy = JSON.stringify({ type: "deploy", host: "WEB-01" });
    const answer = await page.evaluate(async (body) => {
      const response = await fetch("/api/action", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body,
      });
      return { status: response.status, body: await response.json() };
    }, deploy);
    assert.deepEqual(answer, { status: 422, body: { error: "Service already deployed" } });

    // Through the page's own action path: the pause button's request carries
    // the deploy instead, and the notification shows the refusal as it came.
    await page.route("**/api/action", (route) => route.continue({ postData: deploy }), { times: 1 });
    await page.getByRole("button", { name: "Pause simulation" }).click();
    const notice = page.getByRole("status").filter({ hasText: "Service already deployed" });
    await notice.waitFor();
    assert.equal(await notice.evaluate((element) => element.classList.contains("toast-error")), false);
    assert.equal((await fetchState(page)).body.paused, false, "the refusal changed nothing");
    await saveScreenshot(page, "refused-action");
  });

  test("a page on another origin cannot act, even with the cookie", TEST_LIMIT, async () => {
    // Another port of this host is the same site, so the browser does send
    // the SameSite=Strict cookie; the Origin check is what stops it.
    const target = `${server.origin}/api/action`;
    const elsewhere = http.createServer((request, response) => {
      response.setHeader("Content-Type", "text/html");
      response.end("<!doctype html><title>elsewhere</title>");
    });
    await new Promise((resolve) => elsewhere.listen(0, "127.0.0.1", resolve));
    const other = await browser.context.newPage();
    try {
      await other.goto(`http://127.0.0.1:${elsewhere.address().port}/`);
      const outcomes = await other.evaluate(async (url) => {
        const pause = JSON.stringify({ type: "pause" });
        const attempts = [
          // A "simple" request: no preflight, the answer is opaque.
          { mode: "no-cors", headers: { "Content-Type": "text/plain" } },
          // A JSON request needs a preflight, which is refused.
          { mode: "cors", headers: { "Content-Type": "application/json" } },
        ];
        const results = [];
        for (const attempt of attempts) {
          try {
            const response = await fetch(url, { method: "POST", credentials: "include", body: pause, ...attempt });
            results.push(response.type);
          } catch (error) {
            results.push(`failed: ${error.message}`);
          }
        }
        return results;
      }, target);
      assert.equal(outcomes[0], "opaque");
      assert.match(outcomes[1], /^failed/);
      assert.equal((await fetchState(page)).body.paused, false, "no request from elsewhere paused the world");
    } finally {
      await other.close();
      // close() alone would wait for the browser's idle keep-alive connection.
      elsewhere.closeAllConnections();
      await new Promise((resolve) => elsewhere.close(resolve));
    }
  });

  test("a server that goes away shows the connection error, and the page recovers", TEST_LIMIT, async () => {
    await page.locator(".sim-clock").waitFor();
    const port = server.port;
    await server.stop("SIGKILL");

    const connectionError = page.locator(".toast.toast-error");
    await connectionError.waitFor();
    assert.notEqual((await connectionError.textContent()).trim(), "");
    await saveScreenshot(page, "server-down");

    // Same port, same save: the browser's session cookie still holds.
    server = await startServer({ dataDirectory, port });
    await connectionError.waitFor({ state: "detached" });
    const clock = await page.locator(".sim-clock").textContent();
    await page.waitForFunction(
      (before) => document.querySelector(".sim-clock")?.textContent !== before,
      clock,
      { timeout: 10_000 },
    );
    await saveScreenshot(page, "recovered");
  });
});
