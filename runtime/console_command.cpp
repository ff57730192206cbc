#include "console_command.hpp"

#include "json_write.hpp"
#include "text_line.hpp"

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

Result<std::string> read_text_argument(const nlohmann::json& value, const char* key) {
    if (!value.is_string()) return fail(std::string("Argument \"") + key + "\" must be a string");
    return value.get<std::string>();
}

// The parsers quote what they were given; a sent value may hold any bytes.
template <class T>
Result<T> one_line_failure(Result<T> parsed) {
    if (!parsed) return fail(one_line(parsed.error()));
    return parsed;
}

Result<u64> read_seed_argument(const nlohmann::json& value) {
    if (value.is_string()) return one_line_failure(parse_run_seed(excerpt(value.get<std::string>())));
    if (value.is_number_unsigned()) {
        const auto seed = value.get<u64>();
        if (seed != 0) return seed;
    }
    // A negative, fractional or non-number seed is quoted as it was sent.
    return one_line_failure(parse_run_seed(excerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))));
}

Status read_run_setting(RunSettings& settings, const std::string& key, const nlohmann::json& value) {
    if (key == "ruleset") {
        auto text = read_text_argument(value, "ruleset");
        if (!text) return fail(text.error());
        auto rules = one_line_failure(parse_rule_set(excerpt(text.value())));
        if (!rules) return fail(rules.error());
        settings.rules = rules.value();
    } else if (key == "pace") {
        auto text = read_text_argument(value, "pace");
        if (!text) return fail(text.error());
        auto pace = one_line_failure(parse_pace(excerpt(text.value())));
        if (!pace) return fail(pace.error());
        settings.pace = pace.value();
    } else if (key == "seed") {
        auto seed = read_seed_argument(value);
        if (!seed) return fail(seed.error());
        settings.seed = seed.value();
    } else {
        std::string text = "Unknown argument ";
        write_json_string(text, excerpt(key));
        return fail(text + " for new_run: use ruleset, pace or seed.");
    }
    return {};
}

}  // namespace

Result<RunSettings> read_run_settings(const nlohmann::json& arguments) {
    RunSettings settings;
    // Only an object: `null`, like a misspelt key, would start a run nobody asked for.
    if (!arguments.is_object()) return fail("The arguments of new_run must be an object");
    for (const auto& [key, value] : arguments.items()) {
        if (auto read = read_run_setting(settings, key, value); !read) return fail(read.error());
    }
    return settings;
}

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
