#include "generator.hpp"

namespace vantorr {

u64 draw(World& world) {
    u64 x = world.seed;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    world.seed = x;
    return x;
}

}  // namespace vantorr
