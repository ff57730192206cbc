// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { describe, expect, it, vi } from "vitest";
import { makeWorld } from "../testing/world";
import { TitleBar } from "./TitleBar";

describe("TitleBar", () => {
  it("shows the clock, the balance and the net rate, and is a drag region", () => {
    const { container } = render(
      <TitleBar world={makeWorld({ tick: 3725, cash: 1_234_567_890, net_per_min: 10 })} busy={false} runAction={() => {}} />,
    );
    expect(container.querySelector(".sim-clock")?.textContent).toBe("01:02:05");
    expect(container.querySelector(".balance")?.textContent).toBe("$1,234.57");
    expect(container.querySelector(".titlebar")?.hasAttribute("data-vantorr-drag-region")).toBe(true);
    expect(container.querySelector(".brand")?.hasAttribute("data-vantorr-drag-region")).toBe(true);
  });

  it.each([
    [10, "+$10/min", "positive"],
    [0, "+$0/min", "positive"],
    [-4, "$-4/min", "negative"],
  ])("net rate %s reads %s", (netPerMin, text, tone) => {
    const { container } = render(<TitleBar world={makeWorld({ net_per_min: netPerMin })} busy={false} runAction={() => {}} />);
    const chip = container.querySelector(".net-rate");
    expect(chip?.textContent).toBe(text);
    expect(chip?.classList.contains(tone)).toBe(true);
  });

  it.each([
    [false, "Pause simulation", "Pause", "Simulation paused. Take your time."],
    [true, "Resume simulation", "Resume", "Simulation resumed."],
  ])("with paused %s the button is %s", (paused, label, tooltip, successText) => {
    const runAction = vi.fn();
    render(<TitleBar world={makeWorld({ paused })} busy={false} runAction={runAction} />);
    const button = screen.getByRole("button", { name: label });
    expect(button.getAttribute("title")).toBe(tooltip);
    fireEvent.click(button);
    expect(runAction).toHaveBeenCalledWith({ type: "pause" }, successText);
  });

  it("disables the pause button while an action is in flight", () => {
    render(<TitleBar world={makeWorld()} busy={true} runAction={() => {}} />);
    expect((screen.getByRole("button", { name: "Pause simulation" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
