#pragma once
// The monotonic time the simulation clock runs on. The program uses the
// platform's steady clock, so changes of the wall-clock time have no effect;
// tests substitute a manual one and never wait for real seconds.

#include <chrono>
#include <functional>
#include <memory>

#include "run_code.hpp"

namespace vantorr {

class TimeSource {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;

    virtual ~TimeSource() = default;
    virtual TimePoint now() = 0;
    // Returns at or after `deadline`; returns at once when it is not in the future.
    virtual void sleep_until(TimePoint deadline) = 0;
};

// The real steady clock.
std::shared_ptr<TimeSource> steady_time_source();

// The calendar's time, for what a date names (today's shift). Apart from the
// steady clock above: the calendar may jump, the simulation's seconds may not.
using UtcClock = std::function<std::chrono::system_clock::time_point()>;

// The system's calendar clock; tests give a fixed time instead.
UtcClock system_utc_clock();

// The UTC day a time falls on.
UtcDate utc_date_of(std::chrono::system_clock::time_point when);

}  // namespace vantorr
