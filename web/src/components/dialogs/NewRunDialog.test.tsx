// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { PACES, RULE_SETS } from "@core/contract";
import { describe, expect, it } from "vitest";
import { fakeCommands } from "../../testing/commands";
import { NewRunDialog } from "./NewRunDialog";

describe("NewRunDialog", () => {
  it("starts the rule set and pace chosen with the radio buttons", () => {
    const commands = fakeCommands();
    render(<NewRunDialog current="classic" busy={false} commands={commands} />);
    expect(screen.getByRole("radio", { name: /Classic/ })).toHaveProperty("checked", true);
    fireEvent.click(screen.getByRole("radio", { name: /Escalation/ }));
    fireEvent.click(screen.getByRole("radio", { name: /Calm/ }));
    fireEvent.click(screen.getByRole("button", { name: "Start new run" }));
    expect(commands.startNewRun).toHaveBeenCalledWith({ ruleset: "escalation", pace: "calm", seed: expect.stringMatching(/^[1-9][0-9]*$/) });
  });

  it("says what starting over means, that the pace is escalation's, and cancels without sending", () => {
    const commands = fakeCommands();
    render(<NewRunDialog current="escalation" busy={false} commands={commands} />);
    expect(screen.getByRole("dialog", { name: "Begin a new run." })).toBeTruthy();
    expect(screen.getByText(/kept as a backup file beside the save/)).toBeTruthy();
    expect(screen.getByRole("group", { name: "Pace" }).getAttribute("aria-describedby")).toBe("new-run-pace-note");
    expect(screen.getByText("The pace matters only for escalation; a classic run ignores it.")).toBeTruthy();
    expect(screen.getByText("Twice the time between threats, for a window that waits docked.")).toBeTruthy();
    expect(screen.getByRole("radio", { name: /Escalation/ })).toHaveProperty("checked", true);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(commands.closeNewRun).toHaveBeenCalledTimes(1);
    expect(commands.startNewRun).not.toHaveBeenCalled();
  });

  it("offers the core's rule sets and paces in its order, the default pace chosen", () => {
    render(<NewRunDialog current="classic" busy={false} commands={fakeCommands()} />);
    const radios = screen.getAllByRole("radio") as HTMLInputElement[];
    expect(radios.map((radio) => radio.value)).toEqual([...RULE_SETS, ...PACES]);
    expect(screen.getByRole("radio", { name: /Standard/ })).toHaveProperty("checked", true);
  });

  it("while an action is in flight the confirmation stays focusable but sends nothing", () => {
    const commands = fakeCommands();
    render(<NewRunDialog current="classic" busy={true} commands={commands} />);
    const start = screen.getByRole("button", { name: "Start new run" });
    expect(start.getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(start);
    expect(commands.startNewRun).not.toHaveBeenCalled();
  });
});
