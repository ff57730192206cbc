import { describe, expect, it } from "vitest";
import type { WorldView } from "../api/types";
import { makeWorld } from "../testing/world";
import { runLabel, runRuleSet } from "./runLabel";

// The view's escalation member comes from the core; here it is built by
// hand, in shapes the core would not send too.
function worldWith(escalation: unknown): WorldView {
  return { ...makeWorld(), escalation } as unknown as WorldView;
}

describe("runLabel", () => {
  it.each([
    ["a view without the member is classic", makeWorld(), "Classic", "classic"],
    ["a null member is classic", worldWith(null), "Classic", "classic"],
    ["escalation at the calm pace", worldWith({ pace: "calm" }), "Escalation · calm", "escalation"],
    ["escalation at the standard pace", worldWith({ pace: "standard", level: 2 }), "Escalation · standard", "escalation"],
    ["an unknown pace names the rule set alone", worldWith({ pace: "brisk" }), "Escalation", "escalation"],
    ["a member of another shape still says escalation", worldWith({}), "Escalation", "escalation"],
  ])("%s", (_why, world, label, ruleSet) => {
    expect(runLabel(world)).toBe(label);
    expect(runRuleSet(world)).toBe(ruleSet);
  });
});
