import { act, render } from "@testing-library/preact";
import { vi } from "vitest";
import type { WorldView } from "../api/types";
import { App } from "../components/App";
import type { ConsoleState } from "../state/consoleState";
import { createConsoleSession } from "../state/session";
import { fakeTransport } from "./transport";

/**
 * The whole console on a given world, as a player would first see it, with
 * any page state applied on top. Every refresh answers with the same world.
 */
export async function renderConsole(world: WorldView, state: Partial<ConsoleState> = {}) {
  const transport = fakeTransport("browser");
  transport.fetchWorld.mockResolvedValue({ ok: true, value: world });
  transport.searchLogs.mockResolvedValue({ ok: true, value: [] });
  const session = createConsoleSession(transport, null);
  const view = render(<App session={session} />);
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
  await act(async () => {
    session.store.update(state);
  });
  return { ...view, session, transport };
}
