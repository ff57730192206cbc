/*
 * Checks `spend`, which charges whole dollars against cash held in millionths: it succeeds when
 * cash covers the amount and otherwise fails with "Requires $N", leaving cash untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "money.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// For example, $90 is 90'000'000 units, so 89'999'999 is one unit short and refused.
TEST(Spend, ChargesWholeDollarsAndRefusesShortfalls) {
    struct Case {
        const char* why;
        i64 cash;
        i64 dollars;
        bool ok;
        i64 cash_after;
    };
    const Case cases[] = {
        {"exactly the whole balance", 90'000'000, 90, true, 0},
        {"one millionth short", 89'999'999, 90, false, 89'999'999},
        {"ample cash", 200'000'000, 20, true, 180'000'000},
    };
    for (const auto& c : cases) {
        World world = starting_world();
        world.cash = c.cash;
        const Status status = spend(world, c.dollars);
        EXPECT_EQ(status.ok(), c.ok) << c.why;
        if (!c.ok) {
            EXPECT_EQ(status.error(), "Requires $" + std::to_string(c.dollars)) << c.why;
        }
        EXPECT_EQ(world.cash, c.cash_after) << c.why;
    }
}

}  // namespace
}  // namespace vantorr
