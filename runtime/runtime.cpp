#include "runtime.hpp"

#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "authority.hpp"
#include "clock.hpp"
#include "console_command.hpp"
#include "journal.hpp"
#include "json_write.hpp"
#include "run_card.hpp"
#include "run_code.hpp"
#include "save_backup.hpp"
#include "store.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "view_writer.hpp"

namespace vantorr {

// A save every fifth tick bounds what a crash can lose to five seconds of
// play while keeping the database writes to one per five cycles.
inline constexpr u64 kAutosaveInterval = 5;

struct Runtime::State {
    World world;
    Store store;
    std::optional<std::string> save_error;  // the last failed autosave
    bool poisoned = false;
    // Follows `world` through every state it is published in, so that each
    // view reuses the text of what has not changed since the last one.
    ViewWriter view_writer;
    // A front door's hold of the clock (hold_clock): cycles skip the tick.
    bool clock_held = false;
    // The save's absolute path; a new run's backup goes beside it.
    std::filesystem::path save_path;
    FreeSpace free_space;
    UtcClock utc_clock;
};

namespace {

std::string internal_failure(const std::exception& error) {
    return std::string("Internal failure: ") + error.what();
}

// Every command acts as the local operator on the world's own network; the
// page can choose neither.
Result<std::string> view_json(Runtime::State& state) {
    return state.view_writer.defender_view_json(state.world, local_operator(), state.world.identity.network_id);
}

Result<std::string> run(const GetWorld&, Runtime::State& state) {
    // No view while an autosave failure stands: the operator must not play on
    // believing the game is being kept.
    if (state.save_error) return fail("Autosave failed: " + *state.save_error);
    return view_json(state);
}

Result<std::string> run(const Act& command, Runtime::State& state) {
    // The action runs on a copy, which is published only once it is saved:
    // a refusal or a failed save leaves the live world exactly as it was.
    World changed = state.world;
    const Decision decision{changed.identity.network_id, Decision::Defend{command.action}};
    if (auto applied = apply(changed, local_operator(), decision); !applied) return fail(applied.error());
    if (auto saved = state.store.save(changed); !saved) return fail(saved.error());
    state.world = std::move(changed);
    state.save_error.reset();
    return view_json(state);
}

Result<std::string> run(const SearchLogs& command, Runtime::State& state) {
    const World& world = state.world;
    auto events = defender_logs(world, local_operator(), world.identity.network_id, command.query);
    if (!events) return fail(events.error());
    return to_json(events.value());
}

// Measured before anything is written: the save as it is now is the size its
// copy will have, give or take the autosave the copy makes first.
Status room_for_backup(const Runtime::State& state) {
    std::error_code error;
    const auto save_bytes = std::filesystem::file_size(state.save_path, error);
    if (error) return fail("Cannot read the size of the save: " + error.message());
    const auto free_bytes = state.free_space(state.save_path.parent_path());
    if (!free_bytes) return fail(free_bytes.error());
    return check_room_for_backup(save_bytes, free_bytes.value());
}

// Replaces the live world with `fresh`, the first world of a new run.
Result<std::string> start_run(Result<World> fresh, Runtime::State& state) {
    // Everything that can fail comes before the live world is touched: the
    // new world is made, the old one saved and copied, the new one saved.
    if (!fresh) return fail(fresh.error());
    // The backup must hold the world as it is now, not as of the last autosave.
    if (auto room = room_for_backup(state); !room) return fail(room.error());
    if (auto saved = state.store.save(state.world); !saved) return fail(saved.error());
    auto backup = free_backup_path(state.save_path.parent_path(), std::chrono::system_clock::now());
    if (!backup) return fail(backup.error());
    if (auto copied = write_backup(state.store, backup.value()); !copied) return fail(copied.error());
    if (auto saved = state.store.save(fresh.value()); !saved) {
        // The save still holds the old world, which keeps playing: the copy
        // of it would only be a stray file.
        std::error_code ignored;
        std::filesystem::remove(backup.value(), ignored);
        return fail(saved.error());
    }
    state.world = std::move(fresh).value();
    state.save_error.reset();
    // Ids in the new world name other records than the same ids did before.
    state.view_writer = ViewWriter{};
    return view_json(state);
}

Result<std::string> run(const NewRun& command, Runtime::State& state) {
    return start_run(new_run_world(command.settings), state);
}

Result<std::string> run(const NewCodeRun& command, Runtime::State& state) {
    return start_run(new_code_run_world(command.code), state);
}

std::string json_string(std::string_view text) {
    std::string out;
    write_json_string(out, text);
    return out;
}

Result<std::string> run(const CurrentRunCode&, Runtime::State& state) {
    if (!state.world.journal) return std::string("null");
    return json_string(state.world.journal->code);
}

Result<std::string> run(const TodayShiftCode&, Runtime::State& state) {
    return json_string(shift_code_for(utc_date_of(state.utc_clock())));
}

Result<std::string> run(const GoOnAsFreeRun&, Runtime::State& state) {
    World changed = state.world;
    if (auto going = go_on_as_free_run(changed); !going) return fail(going.error());
    if (auto saved = state.store.save(changed); !saved) return fail(saved.error());
    state.world = std::move(changed);
    return view_json(state);
}

// Reading and replaying a card touches no shared state: it runs outside the lock.
Result<std::string> check_card(const CheckRunCard& command) {
    auto card = check_run_card(command.card);
    if (!card) return fail(card.error());
    const RunResult& result = card.value().result;
    const nlohmann::json answer{{"code", card.value().code},         {"tick", result.tick},
                                {"cash_gained", result.cash_gained}, {"data_lost_mb", result.data_lost_mb},
                                {"score", result.score},             {"best_grade", result.best_grade},
                                {"digest", result.digest},           {"text", verified_text(card.value())}};
    return answer.dump();
}

void autosave(Runtime::State& state) {
    if (auto saved = state.store.save(state.world); saved) {
        state.save_error.reset();
    } else {
        state.save_error = saved.error();
    }
}

Result<std::filesystem::path> save_path(const std::filesystem::path& data_directory) {
    // Absolute, so that a relative directory whose name begins with "file:"
    // is never taken for a database URI.
    std::error_code error;
    auto directory = std::filesystem::absolute(data_directory, error);
    if (error) return fail(error.message());
    return directory / kSaveFileName;
}

Result<Runtime::State> open_save(const std::filesystem::path& data_directory, FreeSpace free_space,
                                 UtcClock utc_clock) {
    auto path = save_path(data_directory);
    if (!path) return fail(path.error());
    auto store = Store::open(path.value().string());
    if (!store) return fail(store.error());
    auto world = store.value().load();
    if (!world) return fail(world.error());
    // Saved at once, so that the file holds the current format from the first
    // second and a start that cannot write fails now rather than at tick 5.
    if (auto saved = store.value().save(world.value()); !saved) return fail(saved.error());
    return Runtime::State{std::move(world).value(), std::move(store).value(), std::nullopt, false, ViewWriter{},
                          false, path.value(), std::move(free_space), std::move(utc_clock)};
}

}  // namespace

template <class Body>
auto Runtime::locked(Body&& body) -> decltype(body(std::declval<State&>())) {
    std::lock_guard guard(mutex_);
    if (state_->poisoned) return fail(kPoisonedLock);
    try {
        return body(*state_);
    } catch (const std::exception& error) {
        state_->poisoned = true;
        return fail(internal_failure(error));
    } catch (...) {
        state_->poisoned = true;
        return fail("Internal failure: unknown exception");
    }
}

Result<std::shared_ptr<Runtime>> Runtime::start(const std::filesystem::path& data_directory, FreeSpace free_space,
                                                UtcClock utc_clock) {
    try {
        if (auto created = create_data_directory(data_directory); !created) return fail(created.error());
        // The lock comes before the database is opened: a second instance
        // must not even apply the schema to a save that is in use.
        auto instance_lock = InstanceLock::acquire(data_directory);
        if (!instance_lock) return fail(instance_lock.error());
        auto state = open_save(data_directory, std::move(free_space), std::move(utc_clock));
        if (state) remove_backup_leftovers(state.value().save_path.parent_path());
        if (!state) return fail(state.error());
        return std::shared_ptr<Runtime>(new Runtime(std::make_unique<State>(std::move(state).value()),
                                                    std::move(instance_lock).value()));
    } catch (const std::exception& error) {
        return fail(internal_failure(error));
    }
}

Runtime::Runtime(std::unique_ptr<State> state, InstanceLock instance_lock)
    : instance_lock_(std::move(instance_lock)), state_(std::move(state)) {}

Runtime::~Runtime() = default;

Result<std::string> Runtime::command(std::string_view name, const nlohmann::json& arguments) {
    try {
        auto decoded = read_console_command(name, arguments);
        if (!decoded) return fail(decoded.error());
        return std::visit(
            [&](const auto& command) -> Result<std::string> {
                using Command = std::decay_t<decltype(command)>;
                if constexpr (std::is_same_v<Command, CheckRunCard>) {
                    return check_card(command);
                } else if constexpr (std::is_same_v<Command, CurrentRunCard>) {
                    auto card = run_card();
                    if (!card) return fail(card.error());
                    return json_string(card.value());
                } else {
                    return locked([&](State& state) { return run(command, state); });
                }
            },
            decoded.value());
    } catch (const std::exception& error) {
        // Only decoding runs outside the lock; its failure harms nothing shared.
        return fail(internal_failure(error));
    }
}

Result<std::string> Runtime::new_run(const RunSettings& settings) {
    return locked([&](State& state) { return run(NewRun{settings}, state); });
}

Result<std::string> Runtime::new_code_run(std::string_view code) {
    auto fresh = new_code_run_world(code);  // decoded before the lock: a typo costs nothing shared
    if (!fresh) return fail(fresh.error());
    return locked([&](State& state) { return start_run(std::move(fresh), state); });
}

Result<std::string> Runtime::run_card() {
    // The card is made from a copy: its replay takes some milliseconds,
    // which the clock should not wait for.
    auto world = locked([&](State& state) -> Result<World> { return state.world; });
    if (!world) return fail(world.error());
    auto card = make_run_card(world.value());
    if (!card) return fail(card.error());
    return write_run_card(card.value());
}

Result<std::string> Runtime::go_on_as_free_run() {
    return locked([&](State& state) { return run(GoOnAsFreeRun{}, state); });
}

bool Runtime::clock_cycle(const std::function<void()>& before_unlock) {
    Status cycle = locked([&](State& state) -> Status {
        if (!state.clock_held) {
            tick(state.world);
            if (state.world.tick % kAutosaveInterval == 0) autosave(state);
        }
        if (before_unlock) before_unlock();
        return {};
    });
    return cycle.ok();
}

Status Runtime::hold_clock() {
    return locked([](State& state) -> Status {
        autosave(state);
        state.clock_held = true;
        return {};
    });
}

void Runtime::release_clock() {
    std::lock_guard guard(mutex_);
    state_->clock_held = false;
}

bool Runtime::clock_held() {
    std::lock_guard guard(mutex_);
    return state_->clock_held;
}

Status Runtime::start_clock(std::shared_ptr<TimeSource> time) {
    try {
        std::thread(run_clock, weak_from_this(), std::move(time)).detach();
    } catch (const std::system_error&) {
        return fail("failed to spawn thread");
    }
    return {};
}

Status Runtime::exit_save() {
    Status saved = locked([](State& state) { return state.store.save(state.world); });
    if (!saved) return fail("Save on exit failed: " + saved.error());
    return {};
}

u64 Runtime::current_tick() {
    std::lock_guard guard(mutex_);
    return state_->world.tick;
}

std::optional<std::string> Runtime::save_error() {
    std::lock_guard guard(mutex_);
    return state_->save_error;
}

Status Runtime::with_lock_held(const std::function<void()>& body) {
    return locked([&](State&) -> Status {
        body();
        return {};
    });
}

}  // namespace vantorr
