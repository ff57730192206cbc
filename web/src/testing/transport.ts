import { vi } from "vitest";
import type { Transport } from "../api/transport";
import type { Result } from "../result";
import type { SecurityEvent, WorldView } from "../api/types";

/** A promise the test settles by hand, to hold a request "in flight". */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((settle) => {
    resolve = settle;
  });
  return { promise, resolve };
}

/** A transport whose operations are mocks; by default they never answer. */
export function fakeTransport(mode: Transport["mode"] = "shell") {
  const never = () => new Promise<never>(() => {});
  return {
    mode,
    fetchWorld: vi.fn<(signal?: AbortSignal) => Promise<Result<WorldView>>>(never),
    sendAction: vi.fn<Transport["sendAction"]>(never),
    searchLogs: vi.fn<(query: string) => Promise<Result<SecurityEvent[]>>>(never),
    startNewRun: vi.fn<Transport["startNewRun"]>(never),
  } satisfies Transport;
}
