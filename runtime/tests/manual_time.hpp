#pragma once
// A time source that tests move by hand. Sleeping jumps the time forward to
// the deadline at once, so clock cycles run as fast as the test calls them;
// past a set limit a sleeper parks instead, which lets a test run the real
// clock thread for an exact number of cycles.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "time_source.hpp"

namespace vantorr::testing {

class ManualTime final : public TimeSource {
public:
    static TimePoint at(double seconds) {
        return TimePoint{} + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
    }

    TimePoint now() override {
        std::lock_guard guard(mutex_);
        if (fail_next_now_) {
            fail_next_now_ = false;
            throw std::runtime_error("clock unavailable");
        }
        return now_;
    }

    void sleep_until(TimePoint deadline) override {
        std::unique_lock lock(mutex_);
        while (deadline > limit_) {
            parked_at_ = deadline;
            changed_.notify_all();
            changed_.wait(lock);
        }
        parked_at_.reset();
        if (deadline > now_) now_ = deadline;
    }

    void set(TimePoint time) {
        std::lock_guard guard(mutex_);
        now_ = time;
    }

    // Sleepers with a later deadline park until the limit is raised.
    void park_after(TimePoint limit) {
        std::lock_guard guard(mutex_);
        limit_ = limit;
        changed_.notify_all();
    }

    // Waits until a sleeper parks at `deadline`. The bound on the wait only
    // keeps a broken clock from hanging the test run; a passing test never
    // comes near it.
    [[nodiscard]] bool wait_until_parked_at(TimePoint deadline) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return parked_at_ == deadline; });
    }

    void fail_next_now() {
        std::lock_guard guard(mutex_);
        fail_next_now_ = true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_{};
    TimePoint limit_ = TimePoint::max();
    std::optional<TimePoint> parked_at_;
    bool fail_next_now_ = false;
};

}  // namespace vantorr::testing
