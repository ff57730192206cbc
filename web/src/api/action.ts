// The operator's actions, as the core reads them: one object tagged by
// "type", generated from the core's action shapes.

export type { Action } from "@core/contract";
