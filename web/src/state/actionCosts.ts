// What the core charges and how long its jobs take. The view does not carry
// these, so the page holds them once here, beside the core's own constants
// in sim/actions.cpp; every caption, notice and threshold is built from them.

/** Money in the world is counted in millionths of a dollar. */
export const MILLIONTHS_PER_DOLLAR = 1_000_000;

export const PATCH_SECONDS = 12;
export const RESTORE_FEE_DOLLARS = 20;
export const SEGMENT_FEE_DOLLARS = 40;

/** The cash, in millionths, that a clean restore or a network segmentation needs. */
export const RESTORE_PRICE = RESTORE_FEE_DOLLARS * MILLIONTHS_PER_DOLLAR;
export const SEGMENT_PRICE = SEGMENT_FEE_DOLLARS * MILLIONTHS_PER_DOLLAR;

/** What a catalogue service costs, in millionths (the catalogue lists whole dollars). */
export const servicePrice = (dollars: number) => dollars * MILLIONTHS_PER_DOLLAR;
