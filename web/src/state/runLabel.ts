import { PACES, type RuleSet } from "@core/contract";
import type { WorldView } from "../api/types";

/**
 * The rule set and pace a world plays by, as the workspace bar names them:
 * "Classic", or "Escalation · calm". Only an escalation world carries an
 * `escalation` member; a view without one (every world of an older core)
 * is classic, and a member without a known pace names the rule set alone.
 */
export function runLabel(world: WorldView): string {
  if (!world.escalation) return "Classic";
  const { pace } = world.escalation;
  // The reply check looks at the view's top-level members only, so the pace
  // inside the escalation member is checked here before it is shown.
  return PACES.includes(pace) ? `Escalation · ${pace}` : "Escalation";
}

/** The rule set a world plays by, under the `new_run` command's own name. */
export function runRuleSet(world: WorldView): RuleSet {
  return world.escalation ? "escalation" : "classic";
}
