#include "clock.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "manual_time.hpp"
#include "runtime_test_support.hpp"
#include "save_file.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::ManualTime;

TEST(FollowingDeadline, KeepsTheGridUnlessACycleOverranItsSecond) {
    struct Case {
        const char* why;
        double deadline;
        double finished;
        double expected;
    };
    const Case cases[] = {
        {"finished at once", 3.0, 3.0, 4.0},
        {"slow but within the second", 3.0, 3.9, 4.0},
        {"finished exactly at the next deadline", 3.0, 4.0, 4.0},
        {"overran: no catch-up", 3.0, 6.5, 7.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(following_deadline(ManualTime::at(c.deadline), ManualTime::at(c.finished)),
                  ManualTime::at(c.expected))
            << c.why;
    }
}

class ClockCycles : public testing::StartedRuntime {
protected:
    void SetUp() override {
        StartedRuntime::SetUp();
        if (HasFatalFailure()) return;
        save->record_saves();
        clock = std::make_unique<Clock>(runtime, time);
    }

    void run_cycles(int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(clock->step());
    }

    std::shared_ptr<ManualTime> time = std::make_shared<ManualTime>();
    std::unique_ptr<Clock> clock;
};

TEST_F(ClockCycles, TickOncePerSecondAndSaveEveryFifthTick) {
    run_cycles(4);
    EXPECT_TRUE(save->saves().empty());
    run_cycles(1);
    EXPECT_EQ(runtime->current_tick(), 5u);
    EXPECT_EQ(time->now(), ManualTime::at(5));
    EXPECT_EQ(save->saves(), std::vector<long long>{5});
    run_cycles(5);
    EXPECT_EQ(save->saves(), (std::vector<long long>{5, 10}));
}

TEST_F(ClockCycles, APausedWorldIsSavedEveryCycleOnlyOnAMultipleOfFive) {
    for (int paused_at : {12, 15}) {
        run_cycles(paused_at - static_cast<int>(runtime->current_tick()));
        ASSERT_TRUE(runtime->command("act", testing::act_arguments({{"type", "pause"}})));
        save->forget_saves();

        run_cycles(3);
        EXPECT_EQ(runtime->current_tick(), static_cast<u64>(paused_at));
        const auto expected = paused_at % 5 == 0 ? std::vector<long long>(3, paused_at) : std::vector<long long>{};
        EXPECT_EQ(save->saves(), expected) << "paused at " << paused_at;

        ASSERT_TRUE(runtime->command("act", testing::act_arguments({{"type", "pause"}})));
    }
}

TEST_F(ClockCycles, ACommandHoldingTheLockDelaysOneTickWithoutCatchUp) {
    // A command takes the lock at 0.5 s and keeps it for 3.5 s; the cycle due
    // at 1 s waits for it on its own thread.
    bool stepped = false;
    std::thread waiting_cycle;
    Status held = runtime->with_lock_held([&] {
        time->set(ManualTime::at(0.5));
        waiting_cycle = std::thread([&] { stepped = clock->step(); });
        time->set(ManualTime::at(4.0));
    });
    waiting_cycle.join();
    ASSERT_TRUE(held) << held.error();
    ASSERT_TRUE(stepped);

    EXPECT_EQ(runtime->current_tick(), 1u) << "exactly one tick when the lock is released";
    EXPECT_EQ(clock->next_deadline(), ManualTime::at(5.0));
    run_cycles(1);
    EXPECT_EQ(runtime->current_tick(), 2u);
    EXPECT_EQ(time->now(), ManualTime::at(5.0)) << "the next tick one second later";
}

// A front door that sees nobody watching holds the clock: the world is
// saved at once (tick 7 is no autosave tick), the cycles while held neither
// tick nor save, the game's own pause is left alone, and released, the clock
// goes on from where it stood.
TEST_F(ClockCycles, AHeldClockSavesFirstThenNeitherTicksNorSavesUntilReleased) {
    run_cycles(7);
    save->forget_saves();
    ASSERT_TRUE(runtime->hold_clock());
    EXPECT_TRUE(runtime->clock_held());
    EXPECT_EQ(save->saves(), std::vector<long long>{7});

    run_cycles(10);
    EXPECT_EQ(runtime->current_tick(), 7u);
    EXPECT_EQ(save->saves(), std::vector<long long>{7});
    EXPECT_EQ(testing::must_reply(*runtime, "get_world")["paused"], false);

    runtime->release_clock();
    EXPECT_FALSE(runtime->clock_held());
    run_cycles(3);
    EXPECT_EQ(runtime->current_tick(), 10u);
    EXPECT_EQ(save->saves(), (std::vector<long long>{7, 10}));
}

TEST(ClockThread, RunsCyclesOnItsOwnAndEndsWhenTheRuntimeIsDropped) {
    test_support::TempDirectory temp;
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);
    testing::SaveFile save(temp.path() / "world.sqlite");
    save.record_saves();

    auto time = std::make_shared<ManualTime>();
    time->park_after(ManualTime::at(10));
    ASSERT_TRUE(runtime->start_clock(time));
    ASSERT_TRUE(time->wait_until_parked_at(ManualTime::at(11)));
    EXPECT_EQ(runtime->current_tick(), 10u);
    EXPECT_EQ(save.saves(), (std::vector<long long>{5, 10}));

    // The sleeping thread holds no claim on the runtime: dropping it frees the
    // save at once, and the thread ends when it next wakes.
    runtime.reset();
    EXPECT_TRUE(testing::must_start(temp.path()));
    time->park_after(ManualTime::TimePoint::max());
}

}  // namespace
}  // namespace vantorr
