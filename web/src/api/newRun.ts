import type { RuleSet } from "@core/contract";
import type { Pace } from "./types";

/**
 * What the "New run" dialog sends with the `new_run` command, under the
 * command's own argument names: the rule set, the pace and a fresh seed, so
 * each new run draws its own threats and attacks. Without a seed the core
 * takes its default, the world a new player has always started with.
 */
export interface NewRunSettings {
  ruleset: RuleSet;
  pace: Pace;
  /** Decimal text of a whole number from 1 to 2^64 - 1 (beyond what a JSON number holds exactly). */
  seed?: string;
}

/** A random seed for a new run: 64 random bits, never 0 (the core's generator would never move). */
export function freshSeed(randomWords: (into: BigUint64Array) => BigUint64Array = (into) => crypto.getRandomValues(into)): string {
  const word = randomWords(new BigUint64Array(1))[0]!;
  return (word === 0n ? 1n : word).toString();
}
