// Starts and stops vantorr-web as a separate process, the way a player runs
// it, and reads the address it prints.
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { vantorrWeb } from "./paths.mjs";

const ADDRESS = /http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]{64})/;
const STARTUP_LIMIT_MS = 30_000;

export async function makeDataDirectory() {
  return mkdtemp(path.join(os.tmpdir(), "vantorr-e2e-"));
}

export async function removeDataDirectory(directory) {
  await rm(directory, { recursive: true, force: true });
}

/** Runs vantorr-web to completion (for start-up failures); resolves {code, stdout, stderr}. */
export function runToExit(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(vantorrWeb, args, { stdio: ["ignore", "pipe", "pipe"] });
    let stdout = "";
    let stderr = "";
    child.stdout.on("data", (chunk) => (stdout += chunk));
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.on("error", reject);
    child.on("exit", (code, signal) => resolve({ code, signal, stdout, stderr }));
  });
}

/**
 * Starts vantorr-web on `port` (0: a free one) with `dataDirectory`; resolves
 * once it has printed its address. `executable` picks another build of the
 * program and `extraArgs` adds options (e.g. "--collect-analytics").
 */
export function startServer({ dataDirectory, port = 0, executable = vantorrWeb, extraArgs = [] }) {
  return new Promise((resolve, reject) => {
    const child = spawn(executable, ["--port", String(port), "--data-dir", dataDirectory, ...extraArgs], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stdout = "";
    let stderr = "";
    const exited = new Promise((done) => child.on("exit", (code, signal) => done({ code, signal, stderr })));
    const timer = setTimeout(() => {
      child.kill("SIGKILL");
      reject(new Error(`vantorr-web printed no address within ${STARTUP_LIMIT_MS} ms: ${stderr}`));
    }, STARTUP_LIMIT_MS);
    child.stderr.on("data", (chunk) => (stderr += chunk));
    child.on("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`vantorr-web ended with status ${code} before serving: ${stderr.trim()}`));
    });
    child.stdout.on("data", (chunk) => {
      stdout += chunk;
      const match = ADDRESS.exec(stdout);
      if (!match) return;
      clearTimeout(timer);
      const port = Number(match[1]);
      resolve({
        process: child,
        port,
        token: match[2],
        signInUrl: match[0],
        origin: `http://127.0.0.1:${port}`,
        printed: stdout,
        /** Everything printed so far, the address line included. */
        stdoutText: () => stdout,
        stderrText: () => stderr,
        /** Sends `signal` and resolves with how the process ended. */
        stop: (signal = "SIGTERM") => {
          if (child.exitCode === null && child.signalCode === null) child.kill(signal);
          return exited;
        },
      });
    });
  });
}
