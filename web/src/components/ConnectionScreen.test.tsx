// @vitest-environment jsdom
import { render, screen } from "@testing-library/preact";
import { describe, expect, it } from "vitest";
import { ConnectionScreen } from "./ConnectionScreen";

describe("ConnectionScreen", () => {
  it.each([
    ["before the first world", "", "Booting your homelab…", "Connecting to the local simulation engine."],
    ["after a failed refresh", "Simulation connection failed", "Waiting for the simulation", "Simulation connection failed"],
  ])("%s", (_why, connectionError, heading, paragraph) => {
    const { container } = render(<ConnectionScreen connectionError={connectionError} mode="shell" />);
    expect(screen.getByRole("heading").textContent).toBe(heading);
    expect(container.querySelector("main.connection-screen p")?.textContent).toBe(paragraph);
    expect(container.querySelector(".loading-icon")).not.toBeNull();
  });

  it.each([
    ["browser", true],
    ["shell", false],
  ] as const)("in %s mode the start command is shown: %s", (mode, shown) => {
    render(<ConnectionScreen connectionError="" mode={mode} />);
    expect(screen.queryByText("vantorr-web") !== null).toBe(shown);
  });
});
