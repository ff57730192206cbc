#pragma once
// The one piece of shared state of a running program: the live world, the
// open save store and the last autosave failure, behind one mutex. Both front
// doors (the desktop program and the browser-mode server) use this library;
// it knows nothing of GTK, WebKit or HTTP.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "model.hpp"
#include "result.hpp"
#include "store.hpp"

namespace vantorr {

// The monotonic time the clock runs on; tests substitute a manual one.
class TimeSource {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~TimeSource() = default;
    virtual TimePoint now() = 0;
    virtual void sleep_until(TimePoint deadline) = 0;
};

// The real steady clock.
std::shared_ptr<TimeSource> steady_time_source();

// "$XDG_DATA_HOME/dev.vantorr.desktop" (or "~/.local/share/dev.vantorr.desktop").
std::filesystem::path default_data_directory();

class Runtime {
public:
    // The start-up step: take the data directory's exclusive lock ("Vantorr
    // is already running with this save." when another process holds it),
    // create the directory with its parents, open "world.sqlite", load, and
    // save at once. Every failure is its exact text; an unreadable or newer
    // save is never overwritten.
    static Result<std::shared_ptr<Runtime>> start(const std::filesystem::path& data_directory);

    // The console commands "get_world", "act" {"action"} and "search_logs"
    // {"query"}: a JSON text on success, one line of text on failure.
    Result<std::string> command(std::string_view name, const nlohmann::json& arguments);

    // One clock cycle's body under the lock: tick, and autosave when the new
    // tick is a multiple of 5. Returns false once the runtime is poisoned.
    bool clock_cycle();

    // Starts the detached clock thread on a fixed one-second grid of `time`;
    // late cycles are dropped, not caught up. The thread keeps the runtime alive.
    void start_clock(std::shared_ptr<TimeSource> time);

    // The exit save; on failure the text is "Save on exit failed: " and the
    // store's text (the caller writes it to standard error).
    Status exit_save();

    ~Runtime();

    // --- for tests and tools -------------------------------------------------
    u64 current_tick();
    std::optional<std::string> save_error();

    struct State;  // world, store, save_error, poisoned flag

private:
    Runtime(std::unique_ptr<State> state, int lock_fd);
    std::unique_ptr<State> state_;
    std::mutex mutex_;
    int lock_fd_ = -1;
};

}  // namespace vantorr
