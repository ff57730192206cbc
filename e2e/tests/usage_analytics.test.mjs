// Browser-mode usage analytics end to end. A page built with a project key
// and the endpoint "/api/collect", served by vantorr-web with
// --collect-analytics, files a short session's events in the collector's own
// database; the same page run as inside the desktop window, and a build
// without the settings, send nothing.
//
// The analytics build is its own build folder (scripts/test-analytics makes
// it): VANTORR_ANALYTICS_WEB names its vantorr-web and VANTORR_ANALYTICS_KEY
// the key it was built with. Without them only the checks of the ordinary
// build run.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { launchBrowser } from "../lib/browser.mjs";
import { makeDataDirectory, removeDataDirectory, runToExit, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 120_000 };
const analyticsWeb = process.env.VANTORR_ANALYTICS_WEB;
const analyticsKey = process.env.VANTORR_ANALYTICS_KEY;
const analyticsBuildMissing =
  analyticsWeb && analyticsKey && existsSync(analyticsWeb)
    ? false
    : "no analytics build: set VANTORR_ANALYTICS_WEB and VANTORR_ANALYTICS_KEY (scripts/test-analytics does)";

// Longer than the page's 5-second batch interval and its 2-second wait before measuring.
const QUIET_PERIOD_MS = 7_000;

/** The page's own answer (not the sign-in redirect before it), for its headers. */
function pageDocument(page) {
  return page.waitForResponse((response) => new URL(response.url()).pathname === "/" && response.status() === 200);
}

/** Rows of a query on a SQLite file, through Debian's sqlite3 program. */
function query(file, sql) {
  const output = execFileSync("sqlite3", ["-json", file, sql], { encoding: "utf8" });
  return output.trim() === "" ? [] : JSON.parse(output);
}

function storedEvents(dataDirectory) {
  const file = path.join(dataDirectory, "analytics.sqlite");
  if (!existsSync(file)) return [];
  return query(file, "SELECT record_json FROM usage_events ORDER BY seq").map((row) => JSON.parse(row.record_json));
}

async function waitForStoredEvent(dataDirectory, name, limitMs = 15_000) {
  const deadline = Date.now() + limitMs;
  while (Date.now() < deadline) {
    if (storedEvents(dataDirectory).some((event) => event.event === name)) return;
    await sleep(250);
  }
  assert.fail(`no "${name}" event reached the collector within ${limitMs} ms`);
}

/** Every request the page makes to the collector, as {method, contentType}. */
function watchCollectRequests(page) {
  const seen = [];
  page.on("request", (request) => {
    if (new URL(request.url()).pathname === "/api/collect") {
      seen.push({ method: request.method(), contentType: request.headers()["content-type"] });
    }
  });
  return seen;
}

/** Signs in and plays a little: opens the console, switches to Response, closes it again. */
async function playBriefly(page, server) {
  await page.goto(server.signInUrl);
  const consoleButton = page.getByRole("button", { name: /^Security console/ });
  await consoleButton.click();
  await page.getByRole("button", { name: /^Response/ }).click();
  await page.locator(".console-tab.selected", { hasText: "Response" }).waitFor();
  await consoleButton.click();
  await page.locator(".console-tab").first().waitFor({ state: "detached" });
}

/** Bytes of a database file and its write-ahead log, as text to search. */
function databaseText(file) {
  return [file, `${file}-wal`]
    .filter((candidate) => existsSync(candidate))
    .map((candidate) => readFileSync(candidate).toString("latin1"))
    .join("");
}

// The page as it runs inside the desktop window: the shell's object is there,
// carrying the three commands to the same server.
function pretendDesktopShell() {
  const paths = { get_world: "/api/state", act: "/api/action", search_logs: "/api/search" };
  window.vantorr = {
    async invoke(command, args) {
      const endpoint = paths[command];
      if (!endpoint) return null; // window operations: nothing to place in a browser
      const body = { act: args?.action, search_logs: args?.query }[command];
      const init =
        body === undefined
          ? {}
          : { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) };
      const response = await fetch(endpoint, init);
      const reply = await response.json();
      if (!response.ok) throw reply.error;
      return reply;
    },
  };
}

describe("usage analytics in a build with a key and the collector's own path", { skip: analyticsBuildMissing }, () => {
  let dataDirectory;
  let server;

  before(async () => {
    dataDirectory = await makeDataDirectory();
    server = await startServer({ dataDirectory, executable: analyticsWeb, extraArgs: ["--collect-analytics"] });
  });

  after(async () => {
    await server?.stop();
    await removeDataDirectory(dataDirectory);
  });

  test("a short session files its views, its visit and its measurements, and no secret", TEST_LIMIT, async () => {
    const browser = await launchBrowser();
    try {
      const { page } = browser;
      const requests = watchCollectRequests(page);
      const pageAnswer = pageDocument(page);
      await playBriefly(page, server);
      const policy = (await pageAnswer).headers()["content-security-policy"];
      assert.match(policy, /connect-src 'self';/, "a same-origin collector needs no other origin in the policy");

      // The batch interval sends what is waiting; leaving the page sends the rest by beacon.
      const delivered = await page.waitForResponse(
        (response) => new URL(response.url()).pathname === "/api/collect",
        { timeout: 15_000 },
      );
      // Not its body: the browser carries keep-alive requests itself, and the page never reads it.
      assert.equal(delivered.status(), 200);
      const [cookie] = await browser.context.cookies();
      await page.goto("about:blank");
      await waitForStoredEvent(dataDirectory, "session_end");

      assert.ok(requests.length > 0);
      for (const request of requests) {
        assert.deepEqual(request, { method: "POST", contentType: "text/plain;charset=UTF-8" });
      }

      const events = storedEvents(dataDirectory);
      const views = events.filter((event) => event.event === "page_view");
      assert.deepEqual(views.map((event) => event.path), ["/rack", "/events", "/response", "/rack"]);
      assert.equal(events[0].event, "session_start");
      assert.equal(events.filter((event) => event.event === "session_end").length, 1);
      assert.equal(new Set(events.map((event) => event.sessionId)).size, 1, "one visit");
      assert.equal(new Set(events.map((event) => event.anonymousId)).size, 1, "one browser");
      // Interaction to next paint comes only when a click took 40 ms or more, so it is not required.
      const measured = events.filter((event) => event.event === "performance");
      const metrics = new Set(measured.map((event) => event.properties.metric));
      for (const metric of ["page_load", "TTFB", "LCP", "CLS"]) assert.ok(metrics.has(metric), `${metric} is measured`);
      assert.ok(measured.every((event) => event.durationMs === event.properties.value));

      const [first] = views;
      assert.deepEqual(Object.keys(first), [
        "id", "event", "sessionId", "anonymousId", "timestamp", "properties", "path", "referrer",
        "deviceType", "browser", "operatingSystem",
      ]);
      assert.deepEqual(
        { referrer: first.referrer, deviceType: first.deviceType, browser: first.browser, system: first.operatingSystem },
        { referrer: "", deviceType: "desktop", browser: "Chrome", system: "Linux" },
      );
      assert.deepEqual(Object.keys(first.properties), ["hostname", "screen_width", "screen_height"]);

      const stored = databaseText(path.join(dataDirectory, "analytics.sqlite"));
      const secrets = { "launch token": server.token, "session cookie": cookie.value, "project key": analyticsKey };
      for (const [name, secret] of Object.entries(secrets)) {
        assert.ok(!stored.includes(secret), `the analytics database holds the ${name}`);
      }
      const saveTables = query(
        path.join(dataDirectory, "world.sqlite"),
        "SELECT name FROM sqlite_master WHERE type = 'table'",
      );
      assert.ok(!saveTables.some((table) => table.name === "usage_events"), "usage events stay out of the save");
    } finally {
      await browser.close();
    }
  });

  test("the same page inside the desktop window records and sends nothing", TEST_LIMIT, async () => {
    const storedBefore = storedEvents(dataDirectory).length;
    const browser = await launchBrowser();
    try {
      const { page } = browser;
      await page.addInitScript(pretendDesktopShell);
      const requests = watchCollectRequests(page);
      await playBriefly(page, server);
      await sleep(QUIET_PERIOD_MS);
      const stored = await page.evaluate(() => Object.keys(localStorage).concat(Object.keys(sessionStorage)));
      await page.goto("about:blank");
      await sleep(1_000);
      assert.deepEqual(requests, []);
      assert.deepEqual(stored.filter((key) => key.startsWith("qv_")), [], "no analytics ids are kept");
      assert.equal(storedEvents(dataDirectory).length, storedBefore);
    } finally {
      await browser.close();
    }
  });
});

describe("a build without analytics settings", () => {
  let dataDirectory;

  before(async () => {
    dataDirectory = await makeDataDirectory();
  });

  after(async () => {
    await removeDataDirectory(dataDirectory);
  });

  test("sends nothing, and its page may connect to its own origin only", TEST_LIMIT, async () => {
    const server = await startServer({ dataDirectory });
    const browser = await launchBrowser();
    try {
      const { page } = browser;
      const requests = watchCollectRequests(page);
      const pageAnswer = pageDocument(page);
      await playBriefly(page, server);
      assert.match((await pageAnswer).headers()["content-security-policy"], /connect-src 'self';/);
      await sleep(QUIET_PERIOD_MS);
      await page.goto("about:blank");
      await sleep(1_000);
      assert.deepEqual(requests, []);
    } finally {
      await browser.close();
      await server.stop();
    }
  });

  test("refuses to collect, since its page sends nothing", TEST_LIMIT, async () => {
    const { code, stderr } = await runToExit(["--port", "0", "--data-dir", dataDirectory, "--collect-analytics"]);
    assert.equal(code, 1);
    assert.equal(
      stderr,
      "--collect-analytics needs a console page built with an analytics key and endpoint " +
        "(VANTORR_ANALYTICS_KEY, VANTORR_ANALYTICS_ENDPOINT).\n",
    );
  });
});
