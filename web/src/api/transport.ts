import type { Result } from "../result";
import type { Action } from "./action";
import type { NewRunSettings } from "./newRun";
import type { SecurityEvent, WorldView } from "./types";

/**
 * How the page reaches the simulation. Inside the desktop shell it calls the
 * shell's commands; opened in an ordinary browser it makes same-origin HTTP
 * requests. Either way every failure comes back as display text.
 */
export type ConnectionMode = "shell" | "browser";

export interface Transport {
  readonly mode: ConnectionMode;
  /**
   * The world. `signal` cancels the request when the page stops waiting for
   * it (over HTTP; a shell command cannot be taken back and runs on).
   */
  fetchWorld(signal?: AbortSignal): Promise<Result<WorldView>>;
  sendAction(action: Action): Promise<Result<WorldView>>;
  searchLogs(query: string): Promise<Result<SecurityEvent[]>>;
  /** Starts over: the core keeps the old save as a backup and answers with the new world. */
  startNewRun(settings: NewRunSettings): Promise<Result<WorldView>>;
  /** Tells the simulation this page is going away (browser mode: its clock stops with the last page). */
  leave?(): void;
}
