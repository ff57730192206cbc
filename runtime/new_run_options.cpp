#include "new_run_options.hpp"

#include <string>

#include "text_line.hpp"

namespace vantorr {

namespace {

template <class T>
Status keep(std::optional<T>& slot, std::string_view name, Result<T> parsed) {
    if (!parsed) return fail(std::string(name) + ": " + one_line(parsed.error()));
    slot = parsed.value();
    return {};
}

}  // namespace

bool is_new_run_option(std::string_view name) { return name == "--new-run" || name == "--pace" || name == "--seed"; }

Status read_new_run_option(NewRunOptions& options, std::string_view name, std::string_view value) {
    const std::string quoted = excerpt(value);
    if (name == "--new-run") return keep(options.rules, name, parse_rule_set(quoted));
    if (name == "--pace") return keep(options.pace, name, parse_pace(quoted));
    if (name == "--seed") return keep(options.seed, name, parse_run_seed(quoted));
    return fail("Unknown option: " + excerpt(name));
}

Result<std::optional<RunSettings>> new_run_settings(const NewRunOptions& options) {
    if (!options.rules) {
        if (options.pace) return fail("--pace only goes with --new-run");
        if (options.seed) return fail("--seed only goes with --new-run");
        return std::optional<RunSettings>{};
    }
    RunSettings settings;
    settings.rules = *options.rules;
    if (options.pace) settings.pace = *options.pace;
    if (options.seed) settings.seed = *options.seed;
    return std::optional<RunSettings>{settings};
}

}  // namespace vantorr
