#pragma once
// One clock step: advances the world by one simulated second.

#include "model.hpp"

namespace vantorr {

// Phases, in order: pause, counter, servers, maintenance results, money,
// routine traffic, escalation's due threat (escalation worlds only), campaign
// start, campaign progression, detection with the timeline update, and
// closing a finished campaign. Never fails.
void tick(World& world);

}  // namespace vantorr
