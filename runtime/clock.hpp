#pragma once
// The simulation clock: one cycle per second on a fixed grid of a monotonic
// time source. Each cycle sleeps without the lock until its deadline, then
// runs the runtime's clock cycle, whose last step under the lock moves the
// deadline on. A late cycle is not caught up: the next one comes one second
// after the late one finished.

#include <chrono>
#include <memory>

#include "runtime.hpp"
#include "time_source.hpp"

namespace vantorr {

inline constexpr std::chrono::seconds kClockPeriod{1};

// The deadline after a cycle that was due at `deadline` and finished at
// `now`: one period later, or one period after `now` when that has passed.
TimeSource::TimePoint following_deadline(TimeSource::TimePoint deadline, TimeSource::TimePoint now);

class Clock {
public:
    // The first deadline is one period from now.
    Clock(std::weak_ptr<Runtime> runtime, std::shared_ptr<TimeSource> time);

    // Sleeps until the deadline and runs one cycle. False when the clock
    // should end: the runtime is poisoned or no longer exists.
    bool step();

    TimeSource::TimePoint next_deadline() const { return next_; }

private:
    std::weak_ptr<Runtime> runtime_;
    std::shared_ptr<TimeSource> time_;
    TimeSource::TimePoint next_;
};

// The clock thread's body: starts a clock and steps until it ends. Never
// throws: a failing time source ends the thread, not the program.
void run_clock(std::weak_ptr<Runtime> runtime, std::shared_ptr<TimeSource> time) noexcept;

}  // namespace vantorr
