import { spawnSync } from "node:child_process";

// The core's own scenario runner (tools/main.cpp), driven the way scripts
// drive it: one JSON command per line in, one {"ok": …} or {"error": …}
// answer per line out.

export type SimCommand = { cmd: string } & Record<string, unknown>;

const SCENARIO_LIMIT_MS = 60_000;

/**
 * The value of each answer of `program` to `commands`, in order. Throws with
 * the command and the runner's text at the first error answer, and when the
 * program is missing, fails, hangs or answers a different number of lines.
 */
export function runVantorrSim(program: string, commands: readonly SimCommand[]): unknown[] {
  const run = spawnSync(program, [], {
    input: commands.map((command) => `${JSON.stringify(command)}\n`).join(""),
    encoding: "utf8",
    timeout: SCENARIO_LIMIT_MS,
    maxBuffer: 512 * 1024 * 1024,
  });
  if (run.error) throw new Error(`vantorr-sim at ${program} could not run: ${run.error.message}`);
  if (run.status !== 0) {
    throw new Error(`vantorr-sim ended with ${run.signal ?? `status ${run.status}`}: ${run.stderr.trim()}`);
  }
  const lines = run.stdout.split("\n");
  if (lines.at(-1) === "") lines.pop();
  if (lines.length !== commands.length) {
    throw new Error(`vantorr-sim answered ${lines.length} lines to ${commands.length} commands`);
  }
  return lines.map((line, index) => {
    const answer = JSON.parse(line) as { ok?: unknown; error?: string };
    if (answer.error !== undefined) {
      throw new Error(`vantorr-sim refused ${JSON.stringify(commands[index])}: ${answer.error}`);
    }
    return answer.ok;
  });
}
