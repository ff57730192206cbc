#pragma once
// Runs vantorr-web's clock only while a page is open: turns what the pages
// do (page_presence.hpp) into the runtime's clock hold, and says on standard
// output, one line each, when the clock stops and starts. A watcher thread
// looks once a second for pages gone silent.
//
// Holding the clock saves first (about 100 ms), so the keeper decides under
// its lock and holds or releases outside it: a request that arrives while
// the clock is being held only records its page and goes on. One caller at a
// time makes the clock match the latest decision, and looks again after each
// hold or release, so a request that came meanwhile is never left with the
// clock held.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "page_presence.hpp"
#include "result.hpp"

namespace vantorr::web {

inline constexpr std::string_view kClockStartedLine = "Clock started: a page is open.";
inline constexpr std::string_view kClockStoppedLine = "Clock stopped: no page is open.";
inline constexpr std::string_view kClockStoppedSilentLine =
    "Clock stopped: no page has asked for the world for two minutes.";

// The clock the keeper drives (in the program: Runtime::hold_clock, which
// saves first, and Runtime::release_clock).
struct ClockControls {
    std::function<void()> hold;
    std::function<void()> release;
};

class ClockKeeper {
public:
    using Now = std::function<PagePresence::TimePoint()>;
    using Say = std::function<void(std::string_view line)>;

    // The clock is expected held already: it starts with the first request.
    ClockKeeper(ClockControls clock, Say say, Now now = [] { return std::chrono::steady_clock::now(); });
    ~ClockKeeper();

    void asked_for_world(std::string_view page);
    void left(std::string_view page);
    void check();

    // Starts the watcher thread, which calls check() once a second until
    // the keeper is destroyed. Fails with "Cannot start the clock's watcher: <reason>".
    [[nodiscard]] Status watch();

    ClockKeeper(const ClockKeeper&) = delete;
    ClockKeeper& operator=(const ClockKeeper&) = delete;

private:
    // After a decision, with `lock` held: unless another caller is already
    // at it, holds or releases the clock until it matches the decision.
    void follow_decisions(std::unique_lock<std::mutex>& lock);

    ClockControls clock_;
    Say say_;
    Now now_;
    std::mutex mutex_;  // guards the decisions and who follows them, never a hold or release
    PagePresence presence_;
    bool clock_running_ = false;  // as last held or released
    bool following_ = false;      // a caller is holding or releasing the clock
    std::mutex watch_mutex_;
    std::condition_variable watch_wake_;
    bool ending_ = false;
    std::thread watcher_;
};

}  // namespace vantorr::web
