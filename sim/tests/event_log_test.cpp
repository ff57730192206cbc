/*
 * Checks that emit caps the event log, dropping the oldest entries while ids keep climbing, and
 * that label names an event kind.
 */
#include <gtest/gtest.h>

#include "enum_names.hpp"
#include "event_log.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

TEST(Emit, KeepsTheNewest600EventsAndNumbersOn) {
    World world = starting_world();
    for (int i = 0; i < 599; ++i) emit(world, EventKind::HTTP_REQUEST, "WEB-01", "", "", "", "x");
    // The starting world already holds one event, so 599 emits fill the log.
    ASSERT_EQ(world.events.size(), 600u);
    emit(world, EventKind::CAMPAIGN_ENDED, "WEB-01", "", "", "", "last");
    EXPECT_EQ(world.events.size(), 600u);
    EXPECT_EQ(world.events.front().id, 2u);
    EXPECT_EQ(world.events.back().id, 601u);
    EXPECT_EQ(world.next_event, 602u);
    EXPECT_EQ(label(EventKind::CAMPAIGN_ENDED), "CAMPAIGN_ENDED");
}

}  // namespace
}  // namespace vantorr
