#pragma once
// The world's random numbers: a xorshift64 generator whose state is the
// world's `seed`, so a saved world replays the same draws.

#include "model.hpp"

namespace vantorr {

// One draw; advances `world.seed`.
u64 draw(World& world);

}  // namespace vantorr
