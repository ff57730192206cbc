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
