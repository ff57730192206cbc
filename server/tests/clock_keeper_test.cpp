#include "clock_keeper.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantorr::web {
namespace {

// The keeper turns decisions into the runtime's hold and release, each with
// its line, in that order.
TEST(ClockKeeper, HoldsAndReleasesTheClockWithOneLineEach) {
    std::vector<std::string> record;
    PagePresence::TimePoint now{};
    ClockKeeper keeper(ClockHold{[&] { record.emplace_back("hold"); }, [&] { record.emplace_back("release"); }},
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

}  // namespace
}  // namespace vantorr::web
