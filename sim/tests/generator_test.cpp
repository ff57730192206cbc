/*
 * Pins the first three values draw yields for the starting world, and checks that the seed then
 * equals the last value drawn.
 */
#include <gtest/gtest.h>

#include "generator.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

TEST(Generator, FollowsXorshift64FromSeed42) {
    World world = starting_world();
    EXPECT_EQ(draw(world), 45454805674u);
    EXPECT_EQ(draw(world), 11532217803599905471u);
    EXPECT_EQ(draw(world), 10021416941527320954u);
    EXPECT_EQ(world.seed, 10021416941527320954u);
}

}  // namespace
}  // namespace vantorr
