/*
 * Plays a dated shift through the runtime's commands and clock cycles as a player would, then
 * restarts it from its exit save. Pausing must stop the ticks, and the clock must stop at the
 * shift's end. After that the act command is refused, while the run card holds all four actions
 * and verifies. Going on as a free run starts the clock again. A bad run code must leave the
 * current run, its tick and its lack of a card unchanged.
 */
#include <gtest/gtest.h>

#include "journal.hpp"
#include "run_card.hpp"
#include "run_code.hpp"
#include "runtime_test_support.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::act_arguments;
using testing::must_reply;

void run_clock(Runtime& runtime, int cycles) {
    // A failed ASSERT here returns only from this helper; the test itself goes on.
    for (int i = 0; i < cycles; ++i) ASSERT_TRUE(runtime.clock_cycle());
}

// A shift played through the runtime as a player plays it, with pauses and
// a restart from the save halfway, makes a card that verifies.
TEST(ShiftThroughTheRuntime, PlaysToItsEndAndItsCardVerifies) {
    test_support::TempDirectory temp;
    const std::string code = shift_code_for({2026, 12, 17});
    {
        auto runtime = testing::must_start(temp.path());
        ASSERT_TRUE(runtime);
        ASSERT_TRUE(runtime->new_code_run(code)) << "new code run";
        run_clock(*runtime, 100);
        must_reply(*runtime, "act", act_arguments({{"type", "pause"}}));
        run_clock(*runtime, 20);  // paused: no tick passes
        EXPECT_EQ(runtime->current_tick(), 100u);
        must_reply(*runtime, "act", act_arguments({{"type", "pause"}}));
        run_clock(*runtime, 150);
        must_reply(*runtime, "act", act_arguments({{"type", "patch"}, {"host", "WEB-01"}}));
        run_clock(*runtime, 1000);
        ASSERT_TRUE(runtime->exit_save());
    }
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);
    // The ticks add up as 100 + 150 + 1000; the 20 paused cycles add none. The restarted runtime
    // goes on from the save written at exit.
    EXPECT_EQ(runtime->current_tick(), 1250u);
    must_reply(*runtime, "act", act_arguments({{"type", "isolate"}, {"host", "WEB-01"}}));
    // Running a whole shift's length from tick 1250 overshoots the end, so landing exactly on
    // `kShiftSeconds` shows the clock stopped there. The cycles themselves still succeed.
    run_clock(*runtime, static_cast<int>(kShiftSeconds));
    EXPECT_EQ(runtime->current_tick(), kShiftSeconds);  // the shift's clock stopped at its end
    const auto refused = runtime->command("act", act_arguments({{"type", "pause"}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), kShiftOverText);

    const auto text = runtime->run_card();
    ASSERT_TRUE(text) << text.error();
    const auto card = read_run_card(text.value());
    ASSERT_TRUE(card) << card.error();
    ASSERT_EQ(card.value().entries.size(), 4u);
    // The journal holds a pause and a resume at tick 100, the patch at 250, and this isolate at
    // 1250 as the fourth entry.
    EXPECT_EQ(card.value().entries[3], (JournalEntry{1250, "isolate", "WEB-01"}));
    const auto verified = verify_run_card(card.value());
    ASSERT_TRUE(verified) << verified.error();
    EXPECT_EQ(verified.value().tick, kShiftSeconds);

    ASSERT_TRUE(runtime->go_on_as_free_run());
    run_clock(*runtime, 1);
    EXPECT_EQ(runtime->current_tick(), kShiftSeconds + 1);
}

TEST(ShiftThroughTheRuntime, ABadCodeChangesNothing) {
    test_support::TempDirectory temp;
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);
    run_clock(*runtime, 3);
    // The refusal must be one line and must leave the three ticks already run untouched.
    const auto refused = runtime->new_code_run("VT1-ESC-FAST-7K2M9QH4");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().find('\n'), std::string::npos);
    EXPECT_EQ(runtime->current_tick(), 3u);
    // No code run was started, so there is no card to give.
    EXPECT_FALSE(runtime->run_card());
}

}  // namespace
}  // namespace vantorr
