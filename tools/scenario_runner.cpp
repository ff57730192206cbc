#include "scenario_runner.hpp"

#include <array>
#include <nlohmann/json.hpp>

#include "accept_world.hpp"
#include "authority.hpp"
#include "console_command.hpp"
#include "enum_names.hpp"
#include "json_read.hpp"
#include "journal.hpp"
#include "json_write.hpp"
#include "run_card.hpp"
#include "run_code.hpp"
#include "run_settings.hpp"
#include "shift_score.hpp"
#include "starting_world.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "view_writer.hpp"
#include "world_save.hpp"

namespace vantorr {

namespace {

// A runner can be asked for many ticks at once, but not for more than a
// simulated year in one line: a typo should not hang a script for hours.
constexpr u64 kMaxTicksPerCommand = 366ull * 86'400;

std::string ok_line(std::string_view json_value) {
    std::string out = "{\"ok\":";
    out.append(json_value);
    out.push_back('}');
    return out;
}

std::string error_line(std::string_view text) {
    std::string out = "{\"error\":";
    write_json_string(out, text);
    out.push_back('}');
    return out;
}

// Arguments are named and refused in the console's words ("Missing argument
// \"query\"", "Argument \"query\" must be a string"): the runner speaks for
// the same program.
Result<const nlohmann::json*> argument(const nlohmann::json& command, const char* name) {
    const auto found = command.find(name);
    if (found == command.end()) return fail(std::string("Missing argument \"") + name + "\"");
    return &*found;
}

Result<std::string> string_argument(const nlohmann::json& command, const char* name) {
    auto found = argument(command, name);
    if (!found) return fail(found.error());
    if (!found.value()->is_string()) return fail(std::string("Argument \"") + name + "\" must be a string");
    return found.value()->get<std::string>();
}

// The view as the programs write it, with the writer that follows this world.
Result<std::string> defender_view_json(ScenarioRunner::State& state) {
    return state.view_writer.defender_view_json(state.world, local_operator(), state.world.identity.network_id);
}

// Each handler answers the JSON value that follows "ok", or the error text.
// A decision is applied to a copy that replaces the world only when the
// decision succeeds, so a refusal leaves the world as it was.
using CommandHandler = Result<std::string> (*)(ScenarioRunner::State& state, const nlohmann::json& command);

// Every key but "cmd" is an argument of the console's "new_run", read by
// the console's reader: settings, or a code alone, refused here as there.
Result<std::string> new_world(ScenarioRunner::State& state, const nlohmann::json& command) {
    nlohmann::json given = command;
    given.erase("cmd");
    auto read = read_console_command("new_run", given);
    if (!read) return fail(read.error());
    const auto* from_code = std::get_if<NewCodeRun>(&read.value());
    auto world = from_code ? new_code_run_world(from_code->code) : new_run_world(std::get<NewRun>(read.value()).settings);
    if (!world) return fail(world.error());
    state = ScenarioRunner::State{std::move(world).value(), ViewWriter{}};
    return std::string("true");
}

Result<std::string> load_world(ScenarioRunner::State& state, const nlohmann::json& command) {
    auto found = argument(command, "world");
    if (!found) return fail(found.error());
    auto loaded = accept_world(*found.value());
    if (!loaded) return fail(loaded.error());
    state = ScenarioRunner::State{std::move(loaded).value(), ViewWriter{}};
    return std::string("true");
}

Result<std::string> run_ticks(ScenarioRunner::State& state, const nlohmann::json& command) {
    World& world = state.world;
    auto found = argument(command, "n");
    if (!found) return fail(found.error());
    const nlohmann::json& n = *found.value();
    if (!n.is_number_unsigned() || n.get<u64>() < 1 || n.get<u64>() > kMaxTicksPerCommand) {
        return fail("Argument \"n\" must be a whole number from 1 to " + std::to_string(kMaxTicksPerCommand));
    }
    for (u64 i = n.get<u64>(); i > 0; --i) tick(world);
    return std::to_string(world.tick);
}

Result<std::string> whole_world(ScenarioRunner::State& state, const nlohmann::json&) {
    return world_to_json(state.world);
}

Result<std::string> save(ScenarioRunner::State& state, const nlohmann::json& command) {
    auto directory = string_argument(command, "data_dir");
    if (!directory) return fail(directory.error());
    if (directory.value().empty()) return fail("Argument \"data_dir\" must not be empty");
    if (auto saved = save_world(state.world, directory.value()); !saved) return fail(saved.error());
    return std::string("true");
}

Result<std::string> view(ScenarioRunner::State& state, const nlohmann::json&) { return defender_view_json(state); }

// "search" and "act" are the console's "search_logs" and "act", read by the
// console's own reader.
Result<std::string> search(ScenarioRunner::State& state, const nlohmann::json& command) {
    const World& world = state.world;
    auto read = read_console_command("search_logs", command);
    if (!read) return fail(read.error());
    const std::string& query = std::get<SearchLogs>(read.value()).query;
    auto found = defender_logs(world, local_operator(), world.identity.network_id, query);
    if (!found) return fail(found.error());
    return to_json(found.value());
}

Result<std::string> act(ScenarioRunner::State& state, const nlohmann::json& command) {
    World& world = state.world;
    auto read = read_console_command("act", command);
    if (!read) return fail(read.error());
    World next = world;
    const Decision decision{world.identity.network_id, Decision::Defend{std::get<Act>(read.value()).action}};
    if (auto applied = apply(next, local_operator(), decision); !applied) return fail(applied.error());
    world = std::move(next);
    return defender_view_json(state);
}

Result<std::string> attack(ScenarioRunner::State& state, const nlohmann::json& command) {
    World& world = state.world;
    auto player = string_argument(command, "player_id");
    if (!player) return fail(player.error());
    auto campaign_id = argument(command, "campaign_id");
    if (!campaign_id) return fail(campaign_id.error());
    if (!campaign_id.value()->is_number_unsigned()) return fail("Argument \"campaign_id\" must be a whole number");
    auto operation_name = string_argument(command, "operation");
    if (!operation_name) return fail(operation_name.error());
    const auto operation = enum_from_name<AttackOperation>(operation_name.value());
    if (!operation) return fail("unknown operation `" + operation_name.value() + "`");
    World next = world;
    const Decision decision{world.identity.network_id,
                            Decision::Attack{campaign_id.value()->get<u64>(), *operation}};
    if (auto applied = apply(next, Principal{player.value()}, decision); !applied) return fail(applied.error());
    world = std::move(next);
    return std::string("true");
}

// The code of the current run: the journal's for a run started from one,
// else the code of the settings the world shows (its seed now is where its
// generator stands, so only a world at tick 0 has the code it started from).
Result<std::string> run_code(ScenarioRunner::State& state, const nlohmann::json&) {
    const World& world = state.world;
    std::string out;
    if (world.journal) {
        write_json_string(out, world.journal->code);
        return out;
    }
    if (world.tick != 0) return fail("This run was not started from a code and has moved on from its first world.");
    RunSettings settings;
    settings.seed = world.seed;
    if (world.escalation) settings = RunSettings{RuleSet::escalation, world.escalation->pace, world.seed};
    write_json_string(out, encode_run_code(settings));
    return out;
}

Result<std::string> run_card(ScenarioRunner::State& state, const nlohmann::json&) {
    auto card = make_run_card(state.world);
    if (!card) return fail(card.error());
    std::string out;
    write_json_string(out, write_run_card(card.value()));
    return out;
}

// The shift's score and what made it.
Result<std::string> shift(ScenarioRunner::State& state, const nlohmann::json&) {
    auto score = score_shift(state.world);
    if (!score) return fail(score.error());
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : score.value().rows) rows.push_back({{"label", row.label}, {"points", row.points}, {"reason", row.reason}});
    const nlohmann::json answer{{"code", state.world.journal->code},
                                {"over", shift_is_over(state.world)},
                                {"cash_gained", score.value().cash_gained / kMicrosPerDollar},
                                {"data_lost_mb", score.value().data_lost_mb},
                                {"grades", score.value().grades},
                                {"best_grade", score.value().best_grade},
                                {"rows", rows},
                                {"score", score.value().total}};
    return answer.dump();
}

Result<std::string> go_on(ScenarioRunner::State& state, const nlohmann::json&) {
    if (auto going = go_on_as_free_run(state.world); !going) return fail(going.error());
    return std::string("true");
}

struct NamedHandler {
    std::string_view name;
    CommandHandler handle;
};

constexpr std::array kCommands{
    NamedHandler{"new", new_world},
    NamedHandler{"load", load_world},
    NamedHandler{"tick", run_ticks},
    NamedHandler{"world", whole_world},
    NamedHandler{"save", save},
    NamedHandler{"view", view},
    NamedHandler{"search", search},
    NamedHandler{"act", act},
    NamedHandler{"attack", attack},
    NamedHandler{"code", run_code},
    NamedHandler{"card", run_card},
    NamedHandler{"shift", shift},
    NamedHandler{"go_on", go_on},
};

}  // namespace

ScenarioRunner::ScenarioRunner() : state_{starting_world(), ViewWriter{}} {}

std::string ScenarioRunner::answer(std::string_view line) {
    auto parsed = parse_json_text(line);
    if (!parsed) return error_line("malformed command line: " + parsed.error());
    const nlohmann::json& command = parsed.value();
    if (!command.is_object()) return error_line("a command must be a JSON object");
    auto name = string_argument(command, "cmd");
    if (!name) return error_line(name.error());

    for (const auto& [command_name, handle] : kCommands) {
        if (command_name != name.value()) continue;
        auto answered = handle(state_, command);
        return answered ? ok_line(answered.value()) : error_line(answered.error());
    }
    return error_line(unknown_command_text(name.value()));
}

}  // namespace vantorr
