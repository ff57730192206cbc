// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createConsoleSession } from "../state/session";
import { fakeTransport } from "../testing/transport";
import { makeWorld } from "../testing/world";
import { App } from "./App";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

/** Lets fake time pass and the page re-render with whatever answered meanwhile. */
async function elapse(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("App", () => {
  it("waits on the connection screen, then shows the console without a reload", async () => {
    const transport = fakeTransport("browser");
    transport.fetchWorld.mockResolvedValue({ ok: false, error: "Simulation connection failed" });
    render(<App session={createConsoleSession(transport, null)} />);
    expect(screen.getByRole("heading").textContent).toBe("Booting your homelab…");

    await elapse(0);
    expect(screen.getByRole("heading").textContent).toBe("Waiting for the simulation");
    expect(screen.getByText("vantorr-web")).toBeDefined();

    transport.fetchWorld.mockResolvedValue({ ok: true, value: makeWorld({ paused: true }) });
    await elapse(1000);
    const app = document.querySelector("main.app");
    expect(app?.className).toBe("app mode-bottom paused");
    expect(screen.getByRole("status").textContent).toBe("");
  });

  it("keeps the last world after a failure and shows the error until dismissed", async () => {
    const transport = fakeTransport();
    transport.fetchWorld.mockResolvedValueOnce({ ok: true, value: makeWorld({ tick: 5 }) });
    transport.fetchWorld.mockResolvedValue({ ok: false, error: "Autosave failed: disk full" });
    render(<App session={createConsoleSession(transport, null)} />);
    await elapse(1000);

    expect(document.querySelector(".sim-clock")?.textContent).toBe("00:00:05");
    const toast = screen.getByRole("status");
    expect(toast.classList.contains("toast-error")).toBe(true);
    expect(toast.textContent).toBe("Autosave failed: disk full");

    fireEvent.click(screen.getByRole("button", { name: "Dismiss notification" }));
    expect(screen.getByRole("status").textContent).toBe("");
  });

  it("pauses through the action path and shows the confirmation", async () => {
    const transport = fakeTransport();
    transport.fetchWorld.mockResolvedValue({ ok: true, value: makeWorld({ paused: true }) });
    transport.fetchWorld.mockResolvedValueOnce({ ok: true, value: makeWorld() });
    transport.sendAction.mockResolvedValueOnce({ ok: true, value: makeWorld({ paused: true }) });
    render(<App session={createConsoleSession(transport, null)} />);
    await elapse(0);

    fireEvent.click(screen.getByRole("button", { name: "Pause simulation" }));
    await elapse(0);
    expect(transport.sendAction).toHaveBeenCalledWith({ type: "pause" });
    expect(screen.getByRole("status").textContent).toBe("Simulation paused. Take your time.");
    expect(screen.getByRole("button", { name: "Resume simulation" })).toBeDefined();

    await elapse(6000);
    expect(screen.getByRole("status").textContent).toBe("");
  });
});
