/*
 * Turns a console command's name and JSON arguments into one ConsoleCommand value, or one failure
 * text. read_console_command sends the four commands that take arguments to their own readers. The
 * rest are answered from a static table of plain commands whose arguments are never looked at. For
 * "new_run", the presence of "code" chooses between a run named by a code and one built from
 * settings. is_console_command_name accepts exactly the names the dispatch knows.
 */
#include "console_command.hpp"

#include <algorithm>
#include <array>

#include "json_write.hpp"
#include "run_code.hpp"

namespace vantorr {

namespace {

// Null for arguments that are not an object, so a command sent with an array or null reports its
// argument as missing instead of throwing.
const nlohmann::json* find_argument(const nlohmann::json& arguments, const char* key) {
    if (!arguments.is_object()) return nullptr;
    auto found = arguments.find(key);
    return found == arguments.end() ? nullptr : &*found;
}

Result<ConsoleCommand> read_act(const nlohmann::json& arguments) {
    const auto* action = find_argument(arguments, "action");
    if (action == nullptr) return fail("Missing argument \"action\"");
    auto decoded = read_action_argument(*action);
    if (!decoded) return fail(decoded.error());
    return ConsoleCommand{Act{std::move(decoded).value()}};
}

Result<std::string> string_argument(const nlohmann::json& arguments, const char* key) {
    const auto* found = find_argument(arguments, key);
    if (found == nullptr) return fail(std::string("Missing argument \"") + key + "\"");
    if (!found->is_string()) return fail(std::string("Argument \"") + key + "\" must be a string");
    return found->get<std::string>();
}

Result<ConsoleCommand> read_search_logs(const nlohmann::json& arguments) {
    auto query = string_argument(arguments, "query");
    if (!query) return fail(query.error());
    return ConsoleCommand{SearchLogs{std::move(query).value()}};
}

// A code names the whole run, so it comes alone: a seed beside it would
// leave the reader to guess which one counts. The code is decoded here, so
// a typo is refused before anything is touched.
Result<ConsoleCommand> read_new_code_run(const nlohmann::json& arguments) {
    for (const char* setting : {"ruleset", "pace", "seed"}) {
        if (arguments.contains(setting)) {
            return fail(std::string("Argument \"code\" names the whole run: leave out \"") + setting + "\"");
        }
    }
    // Any other key is misspelt: the settings' reader names it as it would
    // beside "ruleset".
    nlohmann::json others = arguments;
    others.erase("code");
    // The settings read here is only a check and its value is dropped. It runs before "code" is
    // read, so a stray key is reported ahead of a bad or missing code.
    if (auto read = read_run_settings(others); !read) return fail(read.error());
    auto code = string_argument(arguments, "code");
    if (!code) return fail(code.error());
    // The decoded run is discarded and only the code text is kept.
    if (auto decoded = decode_run_code(code.value()); !decoded) return fail(decoded.error());
    return ConsoleCommand{NewCodeRun{std::move(code).value()}};
}

Result<ConsoleCommand> read_new_run(const nlohmann::json& arguments) {
    // Any "code" key sends the whole call down the code path. So {"code": "x", "seed": 1} is
    // refused there rather than read as settings with an extra key.
    if (arguments.is_object() && arguments.contains("code")) return read_new_code_run(arguments);
    auto settings = read_run_settings(arguments);
    if (!settings) return fail(settings.error());
    return ConsoleCommand{NewRun{settings.value()}};
}

Result<ConsoleCommand> read_check_run_card(const nlohmann::json& arguments) {
    auto card = string_argument(arguments, "card");
    if (!card) return fail(card.error());
    return ConsoleCommand{CheckRunCard{std::move(card).value()}};
}

// The commands without arguments beyond their name.
struct PlainCommand {
    std::string_view name;
    ConsoleCommand command;
};

// Built once on first call; the array's size must match the number of entries listed.
const std::array<PlainCommand, 5>& plain_commands() {
    static const std::array<PlainCommand, 5> commands{{
        {"get_world", GetWorld{}},
        {"run_code", CurrentRunCode{}},
        {"today_code", TodayShiftCode{}},
        {"go_on", GoOnAsFreeRun{}},
        {"run_card", CurrentRunCard{}},
    }};
    return commands;
}

}  // namespace

Result<Action> read_action_argument(const nlohmann::json& action) {
    auto decoded = read_action(action);
    // The prefix is added only here; read_act passes the error on unchanged, so it never appears
    // twice.
    if (!decoded) return fail("Invalid action: " + decoded.error());
    return decoded;
}

bool is_console_command_name(std::string_view name) {
    // These four names must stay in step with the readers dispatched in read_console_command.
    if (name == "act" || name == "search_logs" || name == "new_run" || name == "check_run_card") return true;
    return std::any_of(plain_commands().begin(), plain_commands().end(),
                       [&](const PlainCommand& plain) { return plain.name == name; });
}

Result<ConsoleCommand> read_console_command(std::string_view name, const nlohmann::json& arguments) {
    if (name == "act") return read_act(arguments);
    if (name == "search_logs") return read_search_logs(arguments);
    if (name == "new_run") return read_new_run(arguments);
    if (name == "check_run_card") return read_check_run_card(arguments);
    for (const auto& plain : plain_commands()) {
        // Returns a copy of the table's command, whatever arguments came with it.
        if (plain.name == name) return plain.command;
    }
    return fail(unknown_command_text(name));
}

std::string unknown_command_text(std::string_view name) {
    std::string text = "Unknown command: ";
    // The name is appended quoted and escaped, e.g. a"b gives Unknown command: "a\"b".
    write_json_string(text, name);
    return text;
}

}  // namespace vantorr
