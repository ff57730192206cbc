/*
 * Keeps the presence decisions under one mutex and makes the clock hold or release outside it.
 * Each entry point records its event in the page presence, then follows the decisions. The
 * destructor stops the watcher thread before the members it uses go away.
 */
#include "clock_keeper.hpp"

#include <system_error>
#include <utility>

namespace vantorr::web {

ClockKeeper::ClockKeeper(ClockControls clock, Say say, Now now)
    : clock_(std::move(clock)), say_(std::move(say)), now_(std::move(now)) {}

ClockKeeper::~ClockKeeper() {
    {
        // ending_ is set under watch_mutex_, so the watcher's wait predicate cannot miss it
        // between two checks.
        std::lock_guard guard(watch_mutex_);
        ending_ = true;
    }
    watch_wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

void ClockKeeper::follow_decisions(std::unique_lock<std::mutex>& lock) {
    if (following_) return;  // that caller looks at this decision after its own hold or release
    following_ = true;
    // This is a loop rather than one step: a decision made by another thread while the lock was
    // released makes the two differ again. For example, a leave that arrives during a release
    // brings a hold right after it.
    while (clock_running_ != presence_.running()) {
        const bool run = presence_.running();
        const auto line = run ? kClockStartedLine
                              : (presence_.last_stop() == StopReason::Silence ? kClockStoppedSilentLine
                                                                               : kClockStoppedLine);
        lock.unlock();
        if (run) {
            clock_.release();
        } else {
            clock_.hold();
        }
        say_(line);
        lock.lock();
        // Recorded only after the step is done, under the lock, so the loop condition compares
        // against what the clock really is.
        clock_running_ = run;
    }
    following_ = false;
}

void ClockKeeper::asked_for_world(std::string_view page) {
    std::unique_lock lock(mutex_);
    presence_.asked_for_world(page, now_());
    follow_decisions(lock);
}

void ClockKeeper::left(std::string_view page) {
    std::unique_lock lock(mutex_);
    presence_.left(page, now_());
    follow_decisions(lock);
}

void ClockKeeper::check() {
    std::unique_lock lock(mutex_);
    presence_.checked(now_());
    follow_decisions(lock);
}

Status ClockKeeper::watch() {
    // A second call while the watcher exists does nothing and succeeds.
    if (watcher_.joinable()) return {};
    try {
        watcher_ = std::thread([this] {
            std::unique_lock lock(watch_mutex_);
            // wait_for returns true only once ending_ is set. On each timeout, check() runs with
            // watch_mutex_ released, so the destructor can set ending_ meanwhile.
            while (!watch_wake_.wait_for(lock, std::chrono::seconds(1), [this] { return ending_; })) {
                lock.unlock();
                check();
                lock.lock();
            }
        });
    } catch (const std::system_error& error) {
        return fail("Cannot start the clock's watcher: " + error.code().message());
    }
    return {};
}

}  // namespace vantorr::web
