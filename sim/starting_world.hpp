#pragma once
// The world a new player starts with.

#include "model.hpp"

namespace vantorr {

// The simulated second at which a new world's first campaign starts (the
// console's guide tells the player).
inline constexpr u64 kFirstAttackTick = 45;

// One deployed "WEB-01", $160.00, seed 42, three personas, the "auth-burst"
// rule and a single start-up event.
World starting_world();

}  // namespace vantorr
