#include "clock.hpp"

#include <utility>

namespace vantorr {

TimeSource::TimePoint following_deadline(TimeSource::TimePoint deadline, TimeSource::TimePoint now) {
    const auto next = deadline + kClockPeriod;
    return next < now ? now + kClockPeriod : next;
}

Clock::Clock(std::weak_ptr<Runtime> runtime, std::shared_ptr<TimeSource> time)
    : runtime_(std::move(runtime)), time_(std::move(time)), next_(time_->now() + kClockPeriod) {}

bool Clock::step() {
    time_->sleep_until(next_);
    // The runtime is found afresh each cycle and not held while sleeping, so
    // whoever owns it decides its life, not this thread.
    auto runtime = runtime_.lock();
    if (!runtime) return false;
    return runtime->clock_cycle([this] { next_ = following_deadline(next_, time_->now()); });
}

void run_clock(std::weak_ptr<Runtime> runtime, std::shared_ptr<TimeSource> time) noexcept {
    try {
        Clock clock(std::move(runtime), std::move(time));
        while (clock.step()) {
        }
    } catch (...) {
        // Only sleeping can throw here (a cycle's own failures poison the
        // runtime instead); the world simply stops advancing.
    }
}

}  // namespace vantorr
