/*
 * Drives Reflexes directly with fixed wishes and chosen ticks. It checks that drawn delays stay
 * within the reaction bounds and reach both of them, that a wish missing from one look is
 * forgotten and timed afresh, and that done suppresses only while the wish stays held.
 */
#include "reflexes.hpp"

#include <gtest/gtest.h>

namespace vantorr::balance {
namespace {

const Wish kRotate{"rotate", Action{Action::Type::RotateCredentials, ""}};
const Wish kPatch{"patch WEB-01", Action{Action::Type::Patch, "WEB-01"}};

// The tick at which a wish held from `from` on is first released.
u64 released_at(Reflexes& reflexes, const Wish& wish, u64 from) {
    for (u64 tick = from; tick < from + 1000; ++tick) {
        if (!reflexes.due({wish}, tick).empty()) return tick;
    }
    // A wish never released within 1000 ticks yields the maximum, which then fails the bound
    // checks.
    return UINT64_MAX;
}

TEST(Reflexes, AWishHeldWaitsItsReactionTimeWithinTheBoundsAndSpreadsOverThem) {
    u64 earliest = UINT64_MAX, latest = 0;
    // Two hundred seeds are enough to hit both ends of the 20-to-40 range.
    for (u64 seed = 1; seed <= 200; ++seed) {
        Reflexes reflexes(ReactionTime{20, 40}, seed);
        const u64 delay = released_at(reflexes, kRotate, 100) - 100;
        ASSERT_GE(delay, 20u) << "seed " << seed;
        ASSERT_LE(delay, 40u) << "seed " << seed;
        earliest = std::min(earliest, delay);
        latest = std::max(latest, delay);
    }
    EXPECT_EQ(earliest, 20u);
    EXPECT_EQ(latest, 40u);
}

TEST(Reflexes, AWishGoneBeforeItsTimeIsDroppedAndNoticedAfreshWhenItReturns) {
    Reflexes reflexes(ReactionTime{30, 30}, 7);
    EXPECT_TRUE(reflexes.due({kPatch}, 0).empty());
    // An empty look at 29 drops the pending patch one tick before its time.
    EXPECT_TRUE(reflexes.due({}, 29).empty());        // the advisory went away unanswered
    EXPECT_TRUE(reflexes.due({kPatch}, 30).empty());  // back: a new reaction from 30
    EXPECT_TRUE(reflexes.due({kPatch}, 59).empty());
    // Noticed again at 30 with a fixed 30-second reaction, it falls due at 60.
    EXPECT_EQ(reflexes.due({kPatch}, 60), std::vector<Wish>{kPatch});
}

TEST(Reflexes, AnAcceptedWishIsNotRedoneWhileHeldButARefusedOneIsTriedAtEachLook) {
    Reflexes reflexes(ReactionTime{5, 5}, 3);
    EXPECT_TRUE(reflexes.due({kRotate, kPatch}, 0).empty());
    EXPECT_EQ(reflexes.due({kRotate, kPatch}, 5), (std::vector<Wish>{kRotate, kPatch}));
    reflexes.done(kRotate.key);  // the patch was refused
    EXPECT_EQ(reflexes.due({kRotate, kPatch}, 6), std::vector<Wish>{kPatch});
    EXPECT_EQ(reflexes.due({kPatch}, 7), std::vector<Wish>{kPatch});
    // The rotation was missing at 7 and is forgotten; seen again at 8, it waits 5 more seconds,
    // until 13.
    EXPECT_TRUE(reflexes.due({kRotate}, 8).empty());  // the rotation, wished anew, waits again
    EXPECT_EQ(reflexes.due({kRotate}, 13), std::vector<Wish>{kRotate});
}

}  // namespace
}  // namespace vantorr::balance
