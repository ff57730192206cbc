// @vitest-environment jsdom
import { render, screen } from "@testing-library/preact";
import { ADVISORY_ALERT_TITLE, ESCALATION_ROTATION_FEE_DOLLARS, EXPOSURE_ALERT_TITLE } from "@core/contract";
import { describe, expect, it } from "vitest";
import { EscalationGuide } from "./EscalationGuide";

describe("EscalationGuide", () => {
  it("is a titled section that names each threat by its alert and each rule with its cost", () => {
    const { container } = render(<EscalationGuide />);
    const section = screen.getByRole("region", { name: "ESCALATION RULES" });
    expect(section.className).toBe("escalation-guide");
    const leads = [...container.querySelectorAll(".escalation-guide-points strong")].map((lead) => lead.textContent);
    expect(leads).toEqual([
      ADVISORY_ALERT_TITLE,
      EXPOSURE_ALERT_TITLE,
      "Attackers read the news too.",
      "The account keeps the back office earning.",
      "A web shell ignores the account.",
      "A breach keeps costing.",
    ]);
    expect(section.textContent).toContain(`Rotating it ($${ESCALATION_ROTATION_FEE_DOLLARS})`);
    // The player learns the rules, never the schedule.
    expect(section.textContent).not.toMatch(/\d+\s*(to|–)\s*\d+ s/);
  });
});
