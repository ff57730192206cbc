// A whole session as the desktop program runs it: first launch, the clock,
// the operator's commands, quitting, and the next launch.

#include <gtest/gtest.h>

#include "clock.hpp"
#include "manual_time.hpp"
#include "runtime_test_support.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::act_arguments;
using testing::must_reply;

// One session runs in an inner scope: ten clock steps, a pause that stops the tick while the clock
// keeps stepping, a segment action, two more steps and an exit save; a second runtime on the same
// directory must resume at tick 12 with an identical view.
TEST(EndToEnd, ASessionIsPlayedSavedAndContinued) {
    test_support::TempDirectory temp;
    // The parents of this directory do not exist yet, as on a first launch.
    const auto directory = temp.path() / "xdg" / "dev.vantorr.desktop";
    json last_view;
    {
        auto runtime = testing::must_start(directory);
        ASSERT_TRUE(runtime);
        Clock clock(runtime, std::make_shared<testing::ManualTime>());
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(clock.step());
        EXPECT_EQ(must_reply(*runtime, "get_world")["tick"], 10);

        EXPECT_EQ(must_reply(*runtime, "act", act_arguments({{"type", "pause"}}))["paused"], true);
        ASSERT_TRUE(clock.step());
        EXPECT_EQ(runtime->current_tick(), 10u) << "paused: the clock runs, the world does not";
        EXPECT_EQ(must_reply(*runtime, "act", act_arguments({{"type", "pause"}}))["paused"], false);

        json segmented = must_reply(*runtime, "act", act_arguments({{"type", "segment"}}));
        EXPECT_EQ(segmented["network"]["segmented"], true);
        ASSERT_TRUE(clock.step());
        ASSERT_TRUE(clock.step());

        json found = must_reply(*runtime, "search_logs", {{"query", "event = network_segmented"}});
        ASSERT_EQ(found.size(), 1u);
        // The segment was taken before the last two steps, so its event carries tick 10 while the
        // view reads 12.
        EXPECT_EQ(found[0]["tick"], 10);

        last_view = must_reply(*runtime, "get_world");
        EXPECT_EQ(last_view["tick"], 12);
        Status saved = runtime->exit_save();
        ASSERT_TRUE(saved) << saved.error();
    }

    auto restarted = testing::must_start(directory);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(restarted->current_tick(), 12u);
    EXPECT_EQ(must_reply(*restarted, "get_world"), last_view);
}

}  // namespace
}  // namespace vantorr
