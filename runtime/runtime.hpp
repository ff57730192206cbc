#pragma once
// The one piece of shared state of a running program: the live world, the
// open save store and the last autosave failure, behind one mutex. Both front
// doors (the desktop program and the browser-mode server) use this library;
// it knows nothing of GTK, WebKit or HTTP.
//
// Every holder of the mutex keeps it for its whole operation (a tick with its
// autosave, a command with its database write, the exit save). An exception
// escaping a holder poisons the runtime: from then on the commands answer
// kPoisonedLock, the clock stops and the exit save is skipped, because the
// world may have been left half-changed.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data_directory.hpp"
#include "instance_lock.hpp"
#include "model.hpp"
#include "result.hpp"
#include "save_backup.hpp"
#include "run_settings.hpp"
#include "time_source.hpp"

namespace vantorr {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

class Runtime : public std::enable_shared_from_this<Runtime> {
public:
    // The start-up step: create the data directory with its parents, take
    // its exclusive lock ("Vantorr is already running with this save." when
    // another holder has it; nothing else is touched then), open
    // "world.sqlite", load, and save at once. Every failure is its exact
    // text; an unreadable or newer save is never overwritten.
    // `free_space` tells a new run whether its backup fits (save_backup.hpp).
    // `utc_clock` names today for "today_code".
    static Result<std::shared_ptr<Runtime>> start(const std::filesystem::path& data_directory,
                                                  FreeSpace free_space = free_disk_space,
                                                  UtcClock utc_clock = system_utc_clock());

    // The console commands (console_command.hpp): a JSON text on success,
    // one line of text on failure. The arguments are checked before the lock
    // is taken. "new_run" {"ruleset", "pace", "seed"} is new_run,
    // "new_run" {"code"} new_code_run, "go_on" go_on_as_free_run;
    // "run_code" answers the journal's code or null, "today_code" the code
    // of today's shift (UTC), "run_card" the card's text as a JSON string and
    // "check_run_card" {"card"} the verified card's result:
    // {"code", "tick", "cash_gained", "data_lost_mb", "score", "best_grade",
    // "digest", "text"}, "text" being the line `vantorr-sim verify` prints.
    Result<std::string> command(std::string_view name, const nlohmann::json& arguments);

    // Starts over, under the lock: saves the world, copies the save to a
    // backup beside it (save_backup.hpp), then saves new_run_world(settings)
    // and plays it. Replies with the new world's view. Any failure is one
    // line and leaves the old world playing, its save as it was and no
    // backup behind; save_error is cleared only by a new run that started.
    // The "new_run" command and the front doors' --new-run both come here.
    Result<std::string> new_run(const RunSettings& settings);

    // As new_run, with the first world of the run a code names: it keeps a
    // journal of the operator's actions. A code that does not read fails
    // with its one line before anything is touched.
    Result<std::string> new_code_run(std::string_view code);

    // The current run's card as text (run_card.hpp); fails with one line for
    // a run not started from a code.
    Result<std::string> run_card();

    // Lets a finished shift play on as a free run, saved at once; replies
    // with the view.
    Result<std::string> go_on_as_free_run();

    // One clock cycle's body under the lock: tick, autosave when the new tick
    // is a multiple of 5 (recording the outcome in save_error), then
    // `before_unlock` (the clock's deadline update). Returns false once the
    // runtime is poisoned.
    bool clock_cycle(const std::function<void()>& before_unlock = {});

    // Holds the clock for a front door that knows nobody is watching: while
    // held, the clock's cycles change nothing and save nothing. The world is
    // saved first, with the outcome recorded in save_error as an autosave's,
    // so that the save holds what was last seen. Not the game's pause: the
    // world's `paused` flag is left alone. Fails only when poisoned.
    [[nodiscard]] Status hold_clock();
    // Lets the clock tick again from its next cycle.
    void release_clock();
    bool clock_held();

    // Starts the detached clock thread on a fixed one-second grid of `time`
    // (see clock.hpp). The thread holds only a weak handle: it ends when the
    // runtime is poisoned or has been dropped. Fails with "failed to spawn
    // thread" when the operating system cannot create it.
    [[nodiscard]] Status start_clock(std::shared_ptr<TimeSource> time);

    // The exit save; on failure the text is "Save on exit failed: " and the
    // store's text (or the poisoned-lock text).
    [[nodiscard]] Status exit_save();

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // --- for tests, tools and benchmarks --------------------------------------
    u64 current_tick();
    std::optional<std::string> save_error();
    // Runs `body` while holding the lock, as any holder would; an exception
    // from `body` poisons the runtime like one from any other holder.
    [[nodiscard]] Status with_lock_held(const std::function<void()>& body);

    struct State;  // world, store, save_error, poisoned flag

private:
    Runtime(std::unique_ptr<State> state, InstanceLock instance_lock);

    // Runs `body(state)` under the lock unless the runtime is poisoned; an
    // exception poisons it and becomes a failure.
    template <class Body>
    auto locked(Body&& body) -> decltype(body(std::declval<State&>()));

    // Declared first so that it is released last, after the database is closed.
    InstanceLock instance_lock_;
    std::mutex mutex_;
    std::unique_ptr<State> state_;
};

}  // namespace vantorr
