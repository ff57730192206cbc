/*
 * Names and parses rule sets and paces through their enum name tables, parses seeds, and reads run
 * settings from a JSON object one key at a time. read_run_settings starts from a default
 * RunSettings and lets each key present overwrite one field. The first bad key or value stops the
 * read. new_run_world then builds the starting world and attaches escalation state only to
 * escalation runs.
 */
#include "run_settings.hpp"

#include <charconv>
#include <string>

#include "escalation.hpp"
#include "json_write.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

// "a, b or c": every name in an enumeration's table.
template <NamedEnum E>
std::string name_choice() {
    const auto& names = EnumNames<E>::names;
    std::string choice;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Puts a separator before every name but the first: ", " in between and " or " before the
        // last. Three names give "a, b or c", and one name gives just "a".
        if (i > 0) choice += i + 1 == names.size() ? " or " : ", ";
        choice += names[i];
    }
    return choice;
}

Result<std::string> read_text(const nlohmann::json& value, std::string_view key) {
    if (!value.is_string()) return fail("Argument \"" + std::string(key) + "\" must be a string");
    return value.get<std::string>();
}

// A seed as a JSON number, or as its decimal text; anything else (negative,
// fractional, not a number) is quoted as it was sent.
Result<u64> read_seed(const nlohmann::json& value) {
    if (value.is_string()) return parse_run_seed(value.get<std::string>());
    // A positive unsigned JSON number is taken as it is. Zero, negative numbers, fractions and
    // every other JSON type fall through to the next line.
    if (value.is_number_unsigned() && value.get<u64>() != 0) return value.get<u64>();
    // The value is dumped back to text so that parse_run_seed refuses it with a message quoting it
    // as sent. The replace handler keeps invalid UTF-8 from throwing during the dump.
    return parse_run_seed(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

template <class T, class Parse>
Status read_named(T& slot, const nlohmann::json& value, std::string_view key, Parse parse) {
    auto text = read_text(value, key);
    if (!text) return fail(text.error());
    auto parsed = parse(text.value());
    if (!parsed) return fail(parsed.error());
    // The slot is written only after both steps succeed, so a failed read leaves the setting as it
    // was.
    slot = parsed.value();
    return {};
}

Status read_setting(RunSettings& settings, const std::string& key, const nlohmann::json& value) {
    if (key == "ruleset") return read_named(settings.rules, value, key, parse_rule_set);
    if (key == "pace") return read_named(settings.pace, value, key, parse_pace);
    if (key == "seed") {
        auto seed = read_seed(value);
        if (!seed) return fail(seed.error());
        settings.seed = seed.value();
        return {};
    }
    std::string text = "Unknown argument ";
    // The unknown key is written as a JSON string, which quotes it in the message.
    write_json_string(text, excerpt(key));
    return fail(text + ": use ruleset, pace or seed.");
}

}  // namespace

std::string_view rule_set_name(RuleSet rules) { return enum_name(rules); }

std::string_view pace_name(Pace pace) { return enum_name(pace); }

Result<RuleSet> parse_rule_set(std::string_view text) {
    if (auto rules = enum_from_name<RuleSet>(text)) return *rules;
    return fail("Unknown rule set " + quoted_excerpt(text) + ": use " + name_choice<RuleSet>() + ".");
}

Result<Pace> parse_pace(std::string_view text) {
    if (auto pace = enum_from_name<Pace>(text)) return *pace;
    return fail("Unknown pace " + quoted_excerpt(text) + ": use " + name_choice<Pace>() + ".");
}

Result<u64> parse_run_seed(std::string_view text) {
    u64 seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    // from_chars into an unsigned type accepts no sign and no leading space, so "-5" and " 5"
    // fail. stop != end rejects trailing characters, and an out-of-range value sets the error.
    if (text.empty() || error != std::errc() || stop != end || seed == 0) {
        return fail("Seed " + quoted_excerpt(text) + " is not a whole number from 1 to 18446744073709551615.");
    }
    return seed;
}

Result<RunSettings> read_run_settings(const nlohmann::json& settings) {
    RunSettings read;
    if (!settings.is_object()) return fail("The run settings must be a JSON object");
    // Absent keys keep RunSettings' defaults, and each key present overwrites only its own field.
    for (const auto& [key, value] : settings.items()) {
        if (auto status = read_setting(read, key, value); !status) return fail(status.error());
    }
    return read;
}

Result<World> new_run_world(const RunSettings& settings) {
    // Tested here as well, because a RunSettings can reach this function without passing through
    // parse_run_seed.
    if (settings.seed == 0) return fail("Seed 0 is not allowed: the generator would never move.");
    World world = starting_world();
    world.seed = settings.seed;
    // A classic world holds no escalation state at all, so it is written
    // exactly as it always was.
    if (settings.rules == RuleSet::escalation) {
        world.escalation = new_escalation_state(world.seed, settings.pace, world.tick);
    }
    return world;
}

}  // namespace vantorr
