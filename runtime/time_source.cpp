/*
 * Provides the platform clocks behind TimeSource and UtcClock, and converts a calendar time to the
 * UTC day it falls on.
 */
#include "time_source.hpp"

#include <thread>

namespace vantorr {

namespace {

class SteadyTimeSource final : public TimeSource {
public:
    TimePoint now() override { return Clock::now(); }
    void sleep_until(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
};

}  // namespace

std::shared_ptr<TimeSource> steady_time_source() { return std::make_shared<SteadyTimeSource>(); }

UtcClock system_utc_clock() {
    return [] { return std::chrono::system_clock::now(); };
}

UtcDate utc_date_of(std::chrono::system_clock::time_point when) {
    // This uses floor, not truncation, so a time before the epoch falls on the previous day; no
    // time-zone offset is applied.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(when)};
    return UtcDate{static_cast<int>(day.year()), static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day())};
}

}  // namespace vantorr
