#pragma once
// The world a new player starts with.

#include "model.hpp"

namespace vantorr {

// The simulated second at which a new world's first campaign starts (the
// console's guide tells the player).
inline constexpr u64 kFirstAttackTick = 45;

// The seed of a run nobody chose one for: the starting world's.
inline constexpr u64 kDefaultRunSeed = 42;

// One deployed "WEB-01", $160.00, the default seed, three personas, the "auth-burst"
// rule and a single start-up event.
World starting_world();

}  // namespace vantorr
