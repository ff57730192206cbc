#pragma once
// The console commands as decoded requests. Decoding checks the
// arguments completely before anything touches the runtime, so a malformed
// call costs no lock and changes nothing.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "actions.hpp"
#include "result.hpp"
#include "run_settings.hpp"

namespace vantorr {

struct GetWorld {};
struct Act {
    Action action;
};
struct SearchLogs {
    std::string query;
};
// Replaces the world with the first world of a new run, keeping the old
// save as a backup beside it.
struct NewRun {
    RunSettings settings;
};
// As NewRun, from the first world of the run a code names (already read:
// the code is known to decode), which keeps a journal of the actions.
struct NewCodeRun {
    std::string code;
};
// The current run's code, or null for a run not started from one.
struct CurrentRunCode {};
// The code of today's shift, from the UTC date.
struct TodayShiftCode {};
// Lets a finished shift's world play on as a free run.
struct GoOnAsFreeRun {};
// The current run's card as text.
struct CurrentRunCard {};
// A card's text, read and verified by replaying it through the core.
struct CheckRunCard {
    std::string card;
};
using ConsoleCommand = std::variant<GetWorld, Act, SearchLogs, NewRun, NewCodeRun, CurrentRunCode, TodayShiftCode,
                                   GoOnAsFreeRun, CurrentRunCard, CheckRunCard>;

// "get_world" (no arguments), "act" {"action": Action}, "search_logs"
// {"query": text}, "new_run" {"ruleset", "pace", "seed"} (see
// read_run_settings) or "new_run" {"code": text} alone, "run_code",
// "today_code", "go_on", "run_card" (no arguments) and "check_run_card"
// {"card": text}; for the commands without settings, keys other than theirs
// are ignored. Failures: "Unknown command: \"<name>\"", "Missing argument
// \"action\"", "Invalid action: <reason>", "Missing argument \"query\"",
// "Argument \"query\" must be a string" (and the same for "code" and
// "card"), "Argument \"code\" names the whole run: leave out \"seed\"",
// decode_run_code's texts and read_run_settings' texts.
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

// True for the command names above: a front door that also answers other
// requests (window operations) routes these to the runtime.
bool is_console_command_name(std::string_view name);

}  // namespace vantorr
