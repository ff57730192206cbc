#pragma once
// The three console commands as decoded requests. Decoding checks the
// arguments completely before anything touches the runtime, so a malformed
// call costs no lock and changes nothing.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "actions.hpp"
#include "result.hpp"

namespace vantorr {

struct GetWorld {};
struct Act {
    Action action;
};
struct SearchLogs {
    std::string query;
};
using ConsoleCommand = std::variant<GetWorld, Act, SearchLogs>;

// "get_world" (no arguments), "act" {"action": Action}, "search_logs"
// {"query": text}; keys other than these are ignored. Failures:
// "Unknown command: \"<name>\"", "Missing argument \"action\"", "Invalid action:
// <reason>", "Missing argument \"query\"", "Argument \"query\" must be a string".
Result<ConsoleCommand> read_console_command(std::string_view name, const nlohmann::json& arguments);

// "Unknown command: " and the name as a JSON string, quoted and escaped, so
// the refusal stays one line whatever was sent. Every front door that names
// commands (the console, the desktop shell's operations, the scenario
// runner) refuses an unknown one with this text.
std::string unknown_command_text(std::string_view name);

// The "action" argument of an "act" command, decoded; fails with
// "Invalid action: <reason>". The scenario runner reads its actions through
// here too, so an unreadable action has one text wherever it is sent.
Result<Action> read_action_argument(const nlohmann::json& action);

// True for the three names above: a front door that also answers other
// requests (window operations) routes these to the runtime.
bool is_console_command_name(std::string_view name);

}  // namespace vantorr
