// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { describe, expect, it, vi } from "vitest";
import { Toast } from "./Toast";

describe("Toast", () => {
  it.each([
    ["an action's notice, ordinary style", "Host isolated.", "", "Host isolated.", false],
    ["a connection error, error style", "", "Simulation connection failed", "Simulation connection failed", true],
    ["the connection error in preference to a notice", "Host isolated.", "Autosave failed: disk full", "Autosave failed: disk full", true],
    ["a failed window operation, error style", "Window operation failed", "", "Window operation failed", true],
  ])("shows %s", (_why, notice, connectionError, text, errorStyle) => {
    render(
      <Toast
        notice={notice}
        connectionError={connectionError}
        windowFailure="Window operation failed"
        onDismiss={() => {}}
      />,
    );
    const toast = screen.getByRole("status");
    expect(toast.textContent).toBe(text);
    expect(toast.classList.contains("toast-error")).toBe(errorStyle);
  });

  it("keeps its empty status region in the page, fills it in place and is dismissible", () => {
    const onDismiss = vi.fn();
    const { rerender } = render(<Toast notice="" connectionError="" onDismiss={onDismiss} />);
    const region = screen.getByRole("status");
    expect(region.textContent).toBe("");
    expect(screen.queryByRole("button")).toBeNull();
    rerender(<Toast notice="Host isolated." connectionError="" onDismiss={onDismiss} />);
    expect(screen.getByRole("status")).toBe(region);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss notification" }));
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });
});
