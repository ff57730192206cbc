import { MILLIONTHS_PER_DOLLAR, SEGMENT_FEE_DOLLARS } from "@core/contract";

// The core's rule figures (fees, durations, the rack's size, the first
// incident) are generated from the core into "@core/contract"; what the page
// adds here is built from them.

/** The cash, in millionths, that a network segmentation needs. */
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
