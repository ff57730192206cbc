// Prepared worlds: a test starts from a save written by the project's own
// scenario runner (vantorr-sim) instead of waiting for the clock to get there.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { vantorrSim } from "./paths.mjs";
import { makeDataDirectory, removeDataDirectory } from "./vantorr_server.mjs";

const SCENARIO_LIMIT_MS = 30_000;

/**
 * Pipes `commands` (objects, one JSON line each) to vantorr-sim and resolves
 * the value of every answer, in order. Rejects with the command and the
 * runner's text at the first {"error": …} answer, and when the runner fails,
 * hangs or answers a different number of lines.
 */
export function runScenario(commands) {
  if (!existsSync(vantorrSim)) {
    return Promise.reject(new Error(`no vantorr-sim at ${vantorrSim}; build it first`));
  }
  return new Promise((resolve, reject) => {
    const child = spawn(vantorrSim, [], { stdio: ["pipe", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`vantorr-sim did not finish within ${SCENARIO_LIMIT_MS} ms`));
    }, SCENARIO_LIMIT_MS);
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on("exit", (code, signal) => {
      clearTimeout(timer);
      if (code !== 0) {
        reject(new Error(`vantorr-sim ended with ${signal ?? `status ${code}`}: ${stderr.trim()}`));
        return;
      }
      try {
        resolve(readAnswers(commands, stdout));
      } catch (error) {
        reject(error);
      }
    });
    // A runner that dies early closes the pipe; its exit above tells why.
    child.stdin.on("error", () => {});
    child.stdin.end(commands.map((command) => `${JSON.stringify(command)}\n`).join(""));
  });
}

function readAnswers(commands, stdout) {
  const lines = stdout.split("\n");
  if (lines.at(-1) === "") lines.pop();
  if (lines.length !== commands.length) {
    throw new Error(`vantorr-sim answered ${lines.length} lines to ${commands.length} commands:\n${stdout}`);
  }
  return lines.map((line, index) => {
    const answer = JSON.parse(line);
    if ("error" in answer) {
      throw new Error(`vantorr-sim refused ${JSON.stringify(commands[index])}: ${answer.error}`);
    }
    return answer.ok;
  });
}

/**
 * A new data directory holding the world that `commands` make from the
 * starting world, saved as "world.sqlite" for vantorr-web to load. The caller
 * removes it with removeDataDirectory.
 */
export async function prepareDataDirectory(commands) {
  const dataDirectory = await makeDataDirectory();
  try {
    await runScenario([...commands, { cmd: "save", data_dir: dataDirectory }]);
  } catch (error) {
    await removeDataDirectory(dataDirectory);
    throw error;
  }
  return dataDirectory;
}

// Enough money for a database and a storage server on top of the start.
const RICH = 600_000_000;

/**
 * A data directory (as prepareDataDirectory) holding a rack with three tiles
 * in three states: WEB-01 online and under the first alert (tick 63), DB-01
 * online, STORE-01 bought but not deployed; the second alert is not due yet.
 * The world is paused, so that what the page shows holds still, unless
 * `paused` is false (the clock then runs on from tick 70 with the page).
 */
export async function prepareThreeTileWorld({ paused = true } = {}) {
  const [start] = await runScenario([{ cmd: "world" }]);
  return prepareDataDirectory([
    { cmd: "load", world: { ...start, cash: RICH } },
    { cmd: "act", action: { type: "buy", kind: "database" } },
    { cmd: "act", action: { type: "deploy", host: "DB-01" } },
    { cmd: "act", action: { type: "buy", kind: "storage" } },
    { cmd: "tick", n: 70 },
    ...(paused ? [{ cmd: "act", action: { type: "pause" } }] : []),
  ]);
}
