import type { WorldView } from "../api/types";

/**
 * The rule set and pace a world plays by, as the workspace bar names them:
 * "Classic", or "Escalation · calm". Only an escalation world carries an
 * `escalation` member; a view without one (every world of an older core)
 * is classic. The member is read as unknown data, so a member of another
 * shape names the rule set without a pace rather than breaking the bar.
 */
export function runLabel(world: WorldView): string {
  const escalation: unknown = (world as unknown as Record<string, unknown>)["escalation"];
  if (typeof escalation !== "object" || escalation === null) return "Classic";
  const pace: unknown = (escalation as Record<string, unknown>)["pace"];
  return pace === "standard" || pace === "calm" ? `Escalation · ${pace}` : "Escalation";
}

/** The rule set a world plays by, under the `new_run` command's own name. */
export function runRuleSet(world: WorldView): "classic" | "escalation" {
  return runLabel(world) === "Classic" ? "classic" : "escalation";
}
