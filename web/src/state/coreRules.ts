// Numbers the core's rules fix that the view does not carry: what actions
// cost, how long jobs take, when the first incident comes. The page holds
// them once here, as the core does in sim/actions.cpp and
// sim/starting_world.cpp; every caption, notice and threshold is built from
// them.

/** Money in the world is counted in millionths of a dollar. */
export const MILLIONTHS_PER_DOLLAR = 1_000_000;

/** A new world's first campaign starts at this simulated second. */
export const FIRST_INCIDENT_SECONDS = 45;

export const PATCH_SECONDS = 12;
export const RESTORE_FEE_DOLLARS = 20;
export const SEGMENT_FEE_DOLLARS = 40;

/** The cash, in millionths, that a clean restore or a network segmentation needs. */
export const RESTORE_PRICE = RESTORE_FEE_DOLLARS * MILLIONTHS_PER_DOLLAR;
export const SEGMENT_PRICE = SEGMENT_FEE_DOLLARS * MILLIONTHS_PER_DOLLAR;

/** What a catalogue service costs, in millionths (the catalogue lists whole dollars). */
export const servicePrice = (dollars: number) => dollars * MILLIONTHS_PER_DOLLAR;

/**
 * Whether the core's firewall would take `text` as a source to block: four
 * decimal octets 0–255 of one to three digits, no leading zeros, nothing else
 * (the rule of sim/actions.cpp). Alerts name a host instead of an address
 * when the evidence came from inside, and such a name must not land in the
 * block box.
 */
export function isBlockableAddress(text: string): boolean {
  const octets = text.split(".");
  return octets.length === 4 && octets.every(isOctet);
}

function isOctet(text: string): boolean {
  if (!/^[0-9]{1,3}$/.test(text)) return false;
  if (text.length > 1 && text.startsWith("0")) return false;
  return Number(text) <= 255;
}
