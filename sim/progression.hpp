#pragma once
// The running campaign's clock step: the containment check, the perimeter
// check, the stage wait and at most one kill-chain step.

#include "model.hpp"

namespace vantorr {

// Runs when a campaign exists; writes the step's events through `emit`.
void advance_campaign(World& world);

// The kill-chain step a stage takes (Reconnaissance → 0 … Exfiltration → 7).
inline int step_of(AttackStage stage) { return static_cast<int>(stage); }

}  // namespace vantorr
