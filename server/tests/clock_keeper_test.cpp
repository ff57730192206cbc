#include "clock_keeper.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantorr::web {
namespace {

using namespace std::chrono_literals;

// The keeper turns decisions into the runtime's hold and release, each with
// its line, in that order.
TEST(ClockKeeper, HoldsAndReleasesTheClockWithOneLineEach) {
    std::vector<std::string> record;
    PagePresence::TimePoint now{};
    ClockKeeper keeper(ClockControls{[&] { record.emplace_back("hold"); }, [&] { record.emplace_back("release"); }},
                       [&](std::string_view line) { record.emplace_back(line); }, [&] { return now; });
    keeper.check();
    keeper.asked_for_world("a");
    keeper.asked_for_world("a");
    keeper.left("a");
    keeper.asked_for_world("b");
    now += std::chrono::seconds(120);
    keeper.check();
    keeper.check();
    EXPECT_EQ(record, (std::vector<std::string>{
                          "release", std::string(kClockStartedLine),
                          "hold", std::string(kClockStoppedLine),
                          "release", std::string(kClockStartedLine),
                          "hold", std::string(kClockStoppedSilentLine),
                      }));
}

// The runtime's clock, whose hold (which saves first) lasts until the test
// lets it finish, so that requests can arrive in the middle of it.
class SlowSavingClock {
public:
    ClockControls hold() {
        return ClockControls{[this] { hold_after_save(); }, [this] { release(); }};
    }
    void wait_until_saving() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return saving_; });
    }
    void finish_save() {
        const std::lock_guard lock(mutex_);
        save_may_finish_ = true;
        changed_.notify_all();
    }
    bool held() const {
        const std::lock_guard lock(mutex_);
        return held_;
    }

private:
    void hold_after_save() {
        std::unique_lock lock(mutex_);
        saving_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return save_may_finish_; });
        saving_ = false;
        held_ = true;
    }
    void release() {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool saving_ = false;
    bool save_may_finish_ = false;
    bool held_ = true;
};

// The clock stops (the last page leaves, or the pages go silent) and, while
// its hold is still saving, two requests for the world arrive. They must not
// wait for the save, and the clock must run again after it: held with pages
// present, the world would stand still in front of the player.
TEST(ClockKeeper, RequestsDuringASlowHoldWaitForNothingAndLeaveTheClockRunning) {
    struct Case {
        const char* why;
        std::chrono::seconds before_stop;
        std::function<void(ClockKeeper&)> stop;
        std::string_view stop_line;
    };
    const Case cases[] = {
        {"the last page left", 0s, [](ClockKeeper& keeper) { keeper.left("a"); }, kClockStoppedLine},
        {"the pages went silent", PagePresence::kSilenceLimit, [](ClockKeeper& keeper) { keeper.check(); },
         kClockStoppedSilentLine},
    };
    for (const auto& c : cases) {
        SlowSavingClock clock;
        std::mutex lines_mutex;
        std::vector<std::string> lines;
        PagePresence::TimePoint now{};
        ClockKeeper keeper(
            clock.hold(),
            [&](std::string_view line) {
                const std::lock_guard lock(lines_mutex);
                lines.emplace_back(line);
            },
            [&] { return now; });
        keeper.asked_for_world("a");
        now += c.before_stop;

        std::thread stopping([&] { c.stop(keeper); });
        clock.wait_until_saving();
        auto arriving = std::async(std::launch::async, [&] {
            keeper.asked_for_world("b");
            keeper.asked_for_world("c");
        });
        // Long enough for any scheduler; a request stuck behind the save never returns before it ends.
        const bool answered_during_save = arriving.wait_for(10s) == std::future_status::ready;
        clock.finish_save();
        arriving.get();
        stopping.join();

        EXPECT_TRUE(answered_during_save) << c.why << ": a request waited for the save";
        EXPECT_FALSE(clock.held()) << c.why << ": pages are open, so the clock must run";
        EXPECT_EQ(lines, (std::vector<std::string>{std::string(kClockStartedLine), std::string(c.stop_line),
                                                   std::string(kClockStartedLine)}))
            << c.why;
    }
}

}  // namespace
}  // namespace vantorr::web
