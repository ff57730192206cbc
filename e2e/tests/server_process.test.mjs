// vantorr-web as a process: its command line, one server per save, real HTTP
// refusals, and the exit save on SIGTERM.
import assert from "node:assert/strict";
import http from "node:http";
import { after, before, describe, test } from "node:test";
import { makeDataDirectory, removeDataDirectory, runToExit, startServer } from "../lib/vantorr_server.mjs";

const TEST_LIMIT = { timeout: 60_000 };

/** One HTTP request with the given headers (and the body's length); resolves {status, headers, body}. */
function request(port, { method = "GET", path = "/", headers = {}, body } = {}) {
  // Without a length Node would send the body chunked, which the server refuses.
  if (body !== undefined) headers = { ...headers, "Content-Length": Buffer.byteLength(body) };
  return new Promise((resolve, reject) => {
    const outgoing = http.request({ host: "127.0.0.1", port, method, path, headers, agent: false }, (response) => {
      let text = "";
      response.setEncoding("utf8");
      response.on("data", (chunk) => (text += chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: text }));
    });
    outgoing.on("error", reject);
    if (body !== undefined) outgoing.write(body);
    outgoing.end();
  });
}

async function signIn(server) {
  const answer = await request(server.port, {
    path: `/?token=${server.token}`,
    headers: { Host: `127.0.0.1:${server.port}` },
  });
  assert.equal(answer.status, 303);
  return answer.headers["set-cookie"][0].split(";")[0];
}

describe("vantorr-web as a process", () => {
  let dataDirectory;
  let server;

  before(async () => {
    dataDirectory = await makeDataDirectory();
    server = await startServer({ dataDirectory });
  });

  after(async () => {
    await server?.stop();
    await removeDataDirectory(dataDirectory);
  });

  test("prints one line with its address and nothing else", TEST_LIMIT, () => {
    assert.match(server.printed, /^Vantorr is running: open http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{64} in your browser/);
    assert.equal(server.printed.trim().split("\n").length, 1);
    assert.equal(server.stderrText(), "");
  });

  test("a bad command line is one line of error", TEST_LIMIT, async () => {
    const outcome = await runToExit(["--port", "70000"]);
    assert.equal(outcome.code, 2);
    assert.equal(outcome.stderr, '--port needs a number from 0 to 65535, not "70000" (try vantorr-web --help)\n');
  });

  test("a second server on the same save refuses to start", TEST_LIMIT, async () => {
    const second = await runToExit(["--port", "0", "--data-dir", dataDirectory]);
    assert.equal(second.code, 1);
    assert.equal(second.stderr, "Vantorr is already running with this save.\n");
    assert.equal(second.stdout, "");
    const cookie = await signIn(server);
    const state = await request(server.port, { path: "/api/state", headers: { Cookie: cookie } });
    assert.equal(state.status, 200, "the first server serves on");
  });

  test("refusals answer their status and change nothing", TEST_LIMIT, async () => {
    const cookie = await signIn(server);
    const host = `127.0.0.1:${server.port}`;
    const pause = JSON.stringify({ type: "pause" });
    const json = "application/json";
    const cases = [
      { why: "a rebound DNS name", status: 403, headers: { Host: `attacker.example:${server.port}`, Cookie: cookie, "Content-Type": json } },
      { why: "a foreign Origin", status: 403, headers: { Host: host, Origin: "http://attacker.example", Cookie: cookie, "Content-Type": json } },
      { why: "no cookie", status: 401, headers: { Host: host, "Content-Type": json } },
      { why: "a wrong cookie", status: 401, headers: { Host: host, Cookie: `${cookie.split("=")[0]}=${server.token}`, "Content-Type": json } },
      { why: "a form post", status: 415, headers: { Host: host, Cookie: cookie, "Content-Type": "application/x-www-form-urlencoded" } },
      { why: "malformed JSON", status: 400, headers: { Host: host, Cookie: cookie, "Content-Type": json }, body: "{" },
    ];
    for (const c of cases) {
      const answer = await request(server.port, { method: "POST", path: "/api/action", headers: c.headers, body: c.body ?? pause });
      assert.equal(answer.status, c.status, c.why);
      assert.equal(typeof JSON.parse(answer.body).error, "string", c.why);
    }
    const state = await request(server.port, { path: "/api/state", headers: { Cookie: cookie } });
    assert.equal(JSON.parse(state.body).paused, false);
  });

  test("SIGTERM saves the world and ends the program", TEST_LIMIT, async () => {
    const cookie = await signIn(server);
    const tickNow = async () =>
      JSON.parse((await request(server.port, { path: "/api/state", headers: { Cookie: cookie } })).body).tick;
    // Stop just after a tick the autosave skips, so only the exit save can
    // have written it.
    let tick = await tickNow();
    while (tick % 5 !== 1) {
      await new Promise((resolve) => setTimeout(resolve, 200));
      tick = await tickNow();
    }
    const ended = await server.stop("SIGTERM");
    assert.equal(ended.code, 0);
    assert.equal(ended.stderr, "");

    server = await startServer({ dataDirectory });
    const restartedCookie = await signIn(server);
    const state = await request(server.port, { path: "/api/state", headers: { Cookie: restartedCookie } });
    assert.ok(JSON.parse(state.body).tick >= tick, `continued from ${tick}`);
  });
});
