/*
 * Checks how a failed save is reported and cleared. The fixture starts a runtime and drives a
 * Clock step by step on manual time, while the save-file helper refuses or allows the database's
 * writes. The tests cover three cases: the world view stays refused until a later autosave
 * succeeds, an action whose save fails never reaches the live world, and the exit save names its
 * own failure.
 */
#include <gtest/gtest.h>

#include "clock.hpp"
#include "manual_time.hpp"
#include "runtime_test_support.hpp"
#include "save_file.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::act_arguments;
using testing::must_reply;

class AutosaveFailure : public testing::StartedRuntime {
protected:
    void SetUp() override {
        StartedRuntime::SetUp();
        if (HasFatalFailure()) return;
        // Manual time makes each step exactly one cycle under the test's control, with no real
        // waiting.
        clock = std::make_unique<Clock>(runtime, std::make_shared<testing::ManualTime>());
    }

    // A failed step returns from this helper only, as gtest's ASSERT does, and the caller's checks
    // then fail on the tick.
    void run_until_tick(u64 tick) {
        while (runtime->current_tick() < tick) ASSERT_TRUE(clock->step());
    }

    // Fails the autosave of tick 10 and returns the recorded text.
    std::string fail_autosave_at_ten() {
        // Writes are refused only after tick 9, so the autosave at tick 5 succeeded and tick 10 is
        // the first to fail.
        run_until_tick(9);
        save->refuse_writes();
        run_until_tick(10);
        auto error = runtime->save_error();
        EXPECT_TRUE(error) << "the autosave at tick 10 should have failed";
        return error.value_or("");
    }

    std::unique_ptr<Clock> clock;
};

TEST_F(AutosaveFailure, GetWorldReportsItUntilALaterAutosaveSucceeds) {
    const std::string error = fail_autosave_at_ten();
    EXPECT_NE(error.find(testing::kRefusedWriteText), std::string::npos) << error;

    // No autosave runs between ticks 10 and 14, so the tick-10 error stands for all five checks.
    for (u64 tick = 10; tick < 15; ++tick) {
        run_until_tick(tick);
        auto view = runtime->command("get_world", json::object());
        ASSERT_FALSE(view) << "tick " << tick;
        EXPECT_EQ(view.error(), "Autosave failed: " + error) << "tick " << tick;
        EXPECT_TRUE(runtime->command("search_logs", {{"query", ""}})) << "searching does not look at autosave";
    }
    EXPECT_EQ(runtime->current_tick(), 14u) << "the clock goes on in memory";

    save->allow_writes();
    run_until_tick(15);
    EXPECT_EQ(runtime->save_error(), std::nullopt);
    EXPECT_EQ(must_reply(*runtime, "get_world")["tick"], 15);
    EXPECT_EQ(save->snapshot_ticks(), std::vector<long long>{15});
}

TEST_F(AutosaveFailure, AnActionThatCannotBeSavedIsLostAndOneThatIsSavedClearsIt) {
    const std::string autosave_error = fail_autosave_at_ten();

    auto refused = runtime->command("act", act_arguments({{"type", "segment"}}));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find(testing::kRefusedWriteText), std::string::npos) << refused.error();
    EXPECT_EQ(runtime->save_error(), autosave_error) << "a failed action save leaves the autosave text as it was";
    EXPECT_EQ(must_reply(*runtime, "search_logs", {{"query", "event = network_segmented"}}), json::array())
        << "the live world never saw the action";

    save->allow_writes();
    // With writes allowed again, the same action is saved and published, and its successful save
    // also clears the autosave error.
    json view = must_reply(*runtime, "act", act_arguments({{"type", "segment"}}));
    EXPECT_EQ(view["network"]["segmented"], true);
    EXPECT_EQ(runtime->save_error(), std::nullopt);
    EXPECT_EQ(must_reply(*runtime, "get_world"), view);
}

// The programs print this text on standard error, their only output.
TEST_F(AutosaveFailure, TheExitSaveNamesItsFailure) {
    save->refuse_writes();
    Status saved = runtime->exit_save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().rfind("Save on exit failed: ", 0), 0u) << saved.error();
    EXPECT_NE(saved.error().find(testing::kRefusedWriteText), std::string::npos) << saved.error();

    save->allow_writes();
    EXPECT_TRUE(runtime->exit_save().ok()) << "the next exit save goes through";
}

}  // namespace
}  // namespace vantorr
