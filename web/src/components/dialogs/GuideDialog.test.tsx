// @vitest-environment jsdom
import { fireEvent, render, screen } from "@testing-library/preact";
import { FIRST_INCIDENT_SECONDS, GRADING_RULES } from "@core/contract";
import { describe, expect, it } from "vitest";
import { makeCatalog } from "../../testing/catalog";
import type { CampaignKind } from "../../api/types";
import type { BackgroundMotion } from "../../state/consoleState";
import { fakeCommands } from "../../testing/commands";
import { GuideDialog } from "./GuideDialog";

interface GuideSettingsShown {
  backgroundMotion: BackgroundMotion;
  notificationsOn: boolean;
}

function renderGuide(practiceKind: CampaignKind = "brute_force", busy = false, settings: GuideSettingsShown = { backgroundMotion: "still", notificationsOn: false }) {
  const commands = fakeCommands();
  const view = render(
    <GuideDialog attacks={makeCatalog().attacks} practiceKind={practiceKind} busy={busy} {...settings} commands={commands} />,
  );
  return { ...view, commands };
}

describe("GuideDialog", () => {
  it("is a modal dialog with the four steps and the footnote", () => {
    const { container } = renderGuide();
    const dialog = screen.getByRole("dialog", { name: "Stay curious. Follow the evidence." });
    expect(dialog.className).toBe("modal guide");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(dialog.getAttribute("aria-labelledby")).toBe("guide-title");
    expect(dialog.querySelector(".eyebrow")?.textContent).toBe("THE OPERATOR’S FIELD GUIDE");
    const steps = [...container.querySelectorAll(".guide-steps li")].map((step) => [
      step.querySelector(".guide-number")?.textContent,
      step.querySelector("strong")?.textContent,
      step.querySelector("p")?.textContent,
    ]);
    expect(steps).toEqual([
      ["01", "Build something worth defending.", "Your first site is already earning. Buy a server, select it, and deploy its service."],
      [
        "02",
        "An alert is a lead, not a verdict.",
        `Inspect failures, successful logins, new processes, and unfamiliar connections. The first incident starts after ${FIRST_INCIDENT_SECONDS} simulated seconds.`,
      ],
      [
        "03",
        "Match the response to the evidence.",
        "Block a source before access. After compromise, isolate hosts, rotate credentials, restore clean backups, then resume.",
      ],
      [
        "04",
        "Make the next incident smaller.",
        "Patch exposed services. Separate internal administration from the DMZ. Read the postmortem.",
      ],
    ]);
    expect(container.querySelector(".practice-box .eyebrow")?.textContent).toBe("SANDBOX EXERCISE");
    expect(container.querySelector(".practice-description")?.textContent).toBe(
      "Start a simulated incident now. It affects your current homelab.",
    );
    expect(container.querySelector(".footnote")?.textContent).toBe(
      "Everything here is fictional and simulated locally. Closing the app freezes time. Pause whenever you need.",
    );
  });

  it("states the core's grading rules, one item per rule, in their order", () => {
    renderGuide();
    const section = screen.getByRole("region", { name: "HOW INCIDENTS ARE GRADED" });
    const items = [...section.querySelectorAll("li")].map((item) => item.textContent);
    expect(GRADING_RULES.length).toBeGreaterThan(0);
    expect(items.slice(0, GRADING_RULES.length)).toEqual(GRADING_RULES.map((rule) => rule.text));
  });

  it("offers every attack kind and remembers the choice", () => {
    const { commands } = renderGuide("web_compromise");
    const select = screen.getByRole("combobox", { name: "Practice incident type" }) as HTMLSelectElement;
    expect([...select.options].map((option) => [option.value, option.text])).toEqual([
      ["brute_force", "Password guessing"],
      ["web_compromise", "Unpatched web service"],
    ]);
    expect(select.value).toBe("web_compromise");
    select.value = "brute_force";
    fireEvent(select, new Event("change", { bubbles: true }));
    expect(commands.choosePractice).toHaveBeenCalledWith("brute_force");
  });

  it("runs the chosen exercise and closes", () => {
    const { commands } = renderGuide("web_compromise");
    fireEvent.click(screen.getByRole("button", { name: "Run exercise" }));
    expect(commands.act).toHaveBeenCalledWith(
      { type: "practice", kind: "web_compromise" },
      "Exercise started. Watch for evidence as the campaign unfolds.",
    );
    expect(commands.closeGuide).toHaveBeenCalled();
  });

  it("keeps Run exercise focusable but unusable while an action is in flight", () => {
    const { commands } = renderGuide("brute_force", true);
    const run = screen.getByRole("button", { name: "Run exercise" }) as HTMLButtonElement;
    expect(run.disabled).toBe(false);
    expect(run.getAttribute("aria-disabled")).toBe("true");
    fireEvent.click(run);
    expect(commands.act).not.toHaveBeenCalled();
    expect(commands.closeGuide).not.toHaveBeenCalled();
  });

  it("the close button closes the guide only", () => {
    const { commands } = renderGuide();
    fireEvent.click(screen.getByRole("button", { name: "Close field guide" }));
    expect(commands.closeGuide).toHaveBeenCalledTimes(1);
  });

  it.each([
    [{ backgroundMotion: "still", notificationsOn: false }, "still (default)", "full", true],
    [{ backgroundMotion: "full", notificationsOn: true }, "full", "still (default)", false],
  ] as const)("shows the background motion and notifications settings (%o) and changes them", (settings, checked, other, switchTo) => {
    const { commands } = renderGuide("brute_force", false, settings);
    screen.getByRole("group", { name: "Motion while in the background" });
    expect((screen.getByRole("radio", { name: checked }) as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByRole("radio", { name: other }));
    expect(commands.chooseBackgroundMotion).toHaveBeenCalledWith(other === "full" ? "full" : "still");
    const toggle = screen.getByRole("switch", { name: "Notifications" }) as HTMLInputElement;
    expect(toggle.checked).toBe(settings.notificationsOn);
    fireEvent.click(toggle);
    expect(commands.setNotifications).toHaveBeenCalledWith(switchTo);
    expect(toggle.checked).toBe(settings.notificationsOn);
  });
});
