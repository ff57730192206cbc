import { errorText } from "../format";
import { fail, type Result } from "../result";
import { readSearchResults, readWorldView } from "./replies";
import type { VantorrShell } from "./shell";
import type { Transport } from "./transport";

/** Talks to the core through the shell's commands "get_world", "act", "search_logs" and "new_run". */
export function createShellTransport(shell: VantorrShell): Transport {
  return {
    mode: "shell",
    fetchWorld: () => call(shell, "get_world", undefined, readWorldView),
    sendAction: (action) => call(shell, "act", { action }, readWorldView),
    searchLogs: (query) => call(shell, "search_logs", { query }, readSearchResults),
    startNewRun: (settings) => call(shell, "new_run", { ...settings }, readWorldView),
  };
}

async function call<T>(
  shell: VantorrShell,
  command: string,
  args: Record<string, unknown> | undefined,
  read: (value: unknown) => Result<T>,
): Promise<Result<T>> {
  try {
    const reply = args === undefined ? await shell.invoke(command) : await shell.invoke(command, args);
    return read(reply);
  } catch (failure) {
    return fail(errorText(failure));
  }
}
