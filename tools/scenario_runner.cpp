#include "scenario_runner.hpp"

#include <nlohmann/json.hpp>

#include "authority.hpp"
#include "enum_names.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "starting_world.hpp"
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

Result<std::string> string_argument(const nlohmann::json& command, const char* name) {
    const auto found = command.find(name);
    if (found == command.end()) return fail(std::string("missing argument \"") + name + "\"");
    if (!found->is_string()) return fail(std::string("argument \"") + name + "\" must be a string");
    return found->get<std::string>();
}

}  // namespace

ScenarioRunner::ScenarioRunner() : world_(starting_world()) {}

std::string ScenarioRunner::answer(std::string_view line) {
    auto parsed = parse_json_text(line);
    if (!parsed) return error_line("malformed command line: " + parsed.error());
    const nlohmann::json& command = parsed.value();
    if (!command.is_object()) return error_line("a command must be a JSON object");
    auto name = string_argument(command, "cmd");
    if (!name) return error_line(name.error());
    const std::string& cmd = name.value();

    if (cmd == "new") {
        world_ = starting_world();
        return ok_line("true");
    }
    if (cmd == "load") {
        const auto found = command.find("world");
        if (found == command.end()) return error_line("missing argument \"world\"");
        auto world = read_world(*found);
        if (!world) return error_line(world.error());
        world_ = std::move(world).value();
        return ok_line("true");
    }
    if (cmd == "tick") {
        const auto found = command.find("n");
        if (found == command.end()) return error_line("missing argument \"n\"");
        if (!found->is_number_unsigned() || found->get<u64>() < 1 || found->get<u64>() > kMaxTicksPerCommand) {
            return error_line("argument \"n\" must be a whole number from 1 to " + std::to_string(kMaxTicksPerCommand));
        }
        for (u64 i = found->get<u64>(); i > 0; --i) tick(world_);
        return ok_line(std::to_string(world_.tick));
    }
    if (cmd == "world") return ok_line(world_to_json(world_));
    if (cmd == "save") {
        auto directory = string_argument(command, "data_dir");
        if (!directory) return error_line(directory.error());
        if (directory.value().empty()) return error_line("argument \"data_dir\" must not be empty");
        if (auto saved = save_world(world_, directory.value()); !saved) return error_line(saved.error());
        return ok_line("true");
    }
    if (cmd == "view") {
        auto view = defender_view(world_, local_operator(), world_.identity.network_id);
        if (!view) return error_line(view.error());
        return ok_line(view_to_json(view.value()));
    }
    if (cmd == "search") {
        auto query = string_argument(command, "query");
        if (!query) return error_line(query.error());
        auto found = defender_logs(world_, local_operator(), world_.identity.network_id, query.value());
        if (!found) return error_line(found.error());
        return ok_line(to_json(found.value()));
    }
    if (cmd == "act") {
        const auto found = command.find("action");
        if (found == command.end()) return error_line("missing argument \"action\"");
        auto action = read_action(*found);
        if (!action) return error_line("invalid action: " + action.error());
        World next = world_;
        const Decision decision{world_.identity.network_id, Decision::Defend{action.value()}};
        if (auto applied = apply(next, local_operator(), decision); !applied) return error_line(applied.error());
        world_ = std::move(next);
        auto view = defender_view(world_, local_operator(), world_.identity.network_id);
        if (!view) return error_line(view.error());
        return ok_line(view_to_json(view.value()));
    }
    if (cmd == "attack") {
        auto player = string_argument(command, "player_id");
        if (!player) return error_line(player.error());
        const auto campaign_id = command.find("campaign_id");
        if (campaign_id == command.end()) return error_line("missing argument \"campaign_id\"");
        if (!campaign_id->is_number_unsigned()) return error_line("argument \"campaign_id\" must be a whole number");
        auto operation_name = string_argument(command, "operation");
        if (!operation_name) return error_line(operation_name.error());
        const auto operation = enum_from_name<AttackOperation>(operation_name.value());
        if (!operation) return error_line("unknown operation `" + operation_name.value() + "`");
        World next = world_;
        const Decision decision{world_.identity.network_id,
                                Decision::Attack{campaign_id->get<u64>(), *operation}};
        if (auto applied = apply(next, Principal{player.value()}, decision); !applied) {
            return error_line(applied.error());
        }
        world_ = std::move(next);
        return ok_line("true");
    }
    return error_line("unknown command `" + cmd + "`");
}

}  // namespace vantorr
