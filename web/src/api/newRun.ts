/**
 * What the "New run" dialog sends with the `new_run` command: the rule set
 * and the pace, under the command's own argument names. The seed is left to
 * the core's default, so a new run of the same settings starts the same world.
 */
export type RuleSetName = "classic" | "escalation";
export type PaceName = "standard" | "calm";

export interface NewRunSettings {
  ruleset: RuleSetName;
  pace: PaceName;
}
