#pragma once
// Runs vantorr-web's clock only while a page is open: turns what the pages
// do (page_presence.hpp) into the runtime's clock hold, and says on standard
// output, one line each, when the clock stops and starts. A watcher thread
// looks once a second for pages gone silent.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "page_presence.hpp"

namespace vantorr::web {

inline constexpr std::string_view kClockStartedLine = "Clock started: a page is open.";
inline constexpr std::string_view kClockStoppedLine = "Clock stopped: no page is open.";
inline constexpr std::string_view kClockStoppedSilentLine =
    "Clock stopped: no page has asked for the world for two minutes.";

// The clock the keeper drives (in the program: Runtime::hold_clock, which
// saves first, and Runtime::release_clock).
struct ClockHold {
    std::function<void()> hold;
    std::function<void()> release;
};

class ClockKeeper {
public:
    using Now = std::function<PagePresence::TimePoint()>;
    using Say = std::function<void(std::string_view line)>;

    // The clock is expected held already: it starts with the first request.
    ClockKeeper(ClockHold clock, Say say, Now now = [] { return std::chrono::steady_clock::now(); });
    ~ClockKeeper();

    void asked_for_world(std::string_view page);
    void left(std::string_view page);
    void check();

    // Starts the watcher thread, which calls check() once a second until
    // the keeper is destroyed.
    void watch();

    ClockKeeper(const ClockKeeper&) = delete;
    ClockKeeper& operator=(const ClockKeeper&) = delete;

private:
    void apply(ClockChange change);

    ClockHold clock_;
    Say say_;
    Now now_;
    std::mutex mutex_;  // one decision, with its hold or release, at a time
    PagePresence presence_;
    std::mutex watch_mutex_;
    std::condition_variable watch_wake_;
    bool ending_ = false;
    std::thread watcher_;
};

}  // namespace vantorr::web
