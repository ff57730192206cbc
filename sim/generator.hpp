#pragma once
// The world's random numbers: xorshift64 generators whose state is saved with
// the world (the world's `seed`, and escalation's own), so a saved world
// replays the same draws.

#include "model.hpp"

namespace vantorr {

// One xorshift64 step: advances `state` (never 0, or it stays 0) and returns it.
u64 xorshift64(u64& state);

// One draw; advances `world.seed`.
u64 draw(World& world);

}  // namespace vantorr
