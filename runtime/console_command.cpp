#include "console_command.hpp"

#include "json_write.hpp"

namespace vantorr {

namespace {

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

Result<ConsoleCommand> read_search_logs(const nlohmann::json& arguments) {
    const auto* query = find_argument(arguments, "query");
    if (query == nullptr) return fail("Missing argument \"query\"");
    if (!query->is_string()) return fail("Argument \"query\" must be a string");
    return ConsoleCommand{SearchLogs{query->get<std::string>()}};
}

}  // namespace

Result<Action> read_action_argument(const nlohmann::json& action) {
    auto decoded = read_action(action);
    if (!decoded) return fail("Invalid action: " + decoded.error());
    return decoded;
}

bool is_console_command_name(std::string_view name) {
    return name == "get_world" || name == "act" || name == "search_logs" || name == "new_run";
}

Result<ConsoleCommand> read_console_command(std::string_view name, const nlohmann::json& arguments) {
    if (name == "get_world") return ConsoleCommand{GetWorld{}};
    if (name == "act") return read_act(arguments);
    if (name == "search_logs") return read_search_logs(arguments);
    if (name == "new_run") {
        auto settings = read_run_settings(arguments);
        if (!settings) return fail(settings.error());
        return ConsoleCommand{NewRun{settings.value()}};
    }
    return fail(unknown_command_text(name));
}

std::string unknown_command_text(std::string_view name) {
    std::string text = "Unknown command: ";
    write_json_string(text, name);
    return text;
}

}  // namespace vantorr
