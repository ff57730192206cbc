/*
 * The xorshift64 step, and the world's draw from its saved seed.
 */
#include "generator.hpp"

namespace vantorr {

u64 xorshift64(u64& state) {
    u64 x = state;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    state = x;
    return x;
}

u64 draw(World& world) { return xorshift64(world.seed); }

}  // namespace vantorr
