// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import { fakeCommands } from "../../testing/commands";
import { TitleBar, type TitleBarProps } from "./TitleBar";

function renderTitleBar(overrides: Partial<TitleBarProps> = {}) {
  const commands = fakeCommands();
  const props: TitleBarProps = {
    cash: 160_000_000,
    netPerMin: 10,
    paused: false,
    busy: false,
    alwaysOnTop: true,
    commands,
    ...overrides,
  };
  return { ...render(<TitleBar {...props} />), commands };
}

describe("TitleBar", () => {
  it("shows the balance and is a drag region; the clock is not here", () => {
    const { container } = renderTitleBar({ cash: 1_234_567_890 });
    expect(container.querySelector(".balance")?.textContent).toBe("$1,234.57");
    expect(container.querySelector(".titlebar")?.hasAttribute("data-vantorr-drag-region")).toBe(true);
    expect(container.querySelector(".brand")?.hasAttribute("data-vantorr-drag-region")).toBe(true);
    expect(container.querySelector(".sim-clock")).toBeNull();
    expect(container.querySelector(".alpha")?.textContent).toBe("PREVIEW 0.1");
  });

  it.each([
    [10, "+$10/min", "positive"],
    [0, "+$0/min", "positive"],
    [-4, "$-4/min", "negative"],
  ])("net rate %s reads %s", (netPerMin, text, tone) => {
    const { container } = renderTitleBar({ netPerMin });
    const chip = container.querySelector(".net-rate");
    expect(chip?.textContent).toBe(text);
    expect(chip?.classList.contains(tone)).toBe(true);
  });

  it.each([
    [false, "Pause simulation", "Pause", "Simulation paused. Take your time."],
    [true, "Resume simulation", "Resume", "Simulation resumed."],
  ])("with paused %s the button is %s", (paused, label, tooltip, successText) => {
    const { commands } = renderTitleBar({ paused });
    const button = screen.getByRole("button", { name: label });
    expect(button.getAttribute("title")).toBe(tooltip);
    fireEvent.click(button);
    expect(commands.act).toHaveBeenCalledWith({ type: "pause" }, successText);
  });

  it("keeps the pause button focusable but unusable while an action is in flight", () => {
    const { commands } = renderTitleBar({ busy: true });
    const button = screen.getByRole("button", { name: "Pause simulation" }) as HTMLButtonElement;
    expect(button.disabled).toBe(false);
    expect(button.getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(button);
    expect(commands.act).not.toHaveBeenCalled();
  });

  it.each([true, false])("always on top shows its pressed state (%s) and asks to toggle", (alwaysOnTop) => {
    const { commands } = renderTitleBar({ alwaysOnTop });
    const pin = screen.getByRole("button", { name: "Toggle always on top" });
    expect(pin.getAttribute("aria-pressed")).toBe(String(alwaysOnTop));
    expect(pin.classList.contains("active")).toBe(alwaysOnTop);
    expect(pin.getAttribute("title")).toBe("Always on top");
    fireEvent.click(pin);
    expect(commands.toggleAlwaysOnTop).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Minimize window" }));
    expect(commands.minimize).toHaveBeenCalledTimes(1);
  });
});
