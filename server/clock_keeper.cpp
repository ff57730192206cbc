#include "clock_keeper.hpp"

#include <utility>

namespace vantorr::web {

ClockKeeper::ClockKeeper(ClockHold clock, Say say, Now now)
    : clock_(std::move(clock)), say_(std::move(say)), now_(std::move(now)) {}

ClockKeeper::~ClockKeeper() {
    {
        std::lock_guard guard(watch_mutex_);
        ending_ = true;
    }
    watch_wake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
}

void ClockKeeper::apply(ClockChange change) {
    switch (change) {
        case ClockChange::None:
            return;
        case ClockChange::Start:
            clock_.release();
            say_(kClockStartedLine);
            return;
        case ClockChange::Stop:
            clock_.hold();
            say_(presence_.last_stop() == StopReason::Silence ? kClockStoppedSilentLine : kClockStoppedLine);
            return;
    }
}

void ClockKeeper::asked_for_world(std::string_view page) {
    std::lock_guard guard(mutex_);
    apply(presence_.asked_for_world(page, now_()));
}

void ClockKeeper::left(std::string_view page) {
    std::lock_guard guard(mutex_);
    apply(presence_.left(page, now_()));
}

void ClockKeeper::check() {
    std::lock_guard guard(mutex_);
    apply(presence_.checked(now_()));
}

void ClockKeeper::watch() {
    if (watcher_.joinable()) return;
    watcher_ = std::thread([this] {
        std::unique_lock lock(watch_mutex_);
        while (!watch_wake_.wait_for(lock, std::chrono::seconds(1), [this] { return ending_; })) {
            lock.unlock();
            check();
            lock.lock();
        }
    });
}

}  // namespace vantorr::web
