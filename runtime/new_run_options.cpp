#include "new_run_options.hpp"

#include <optional>
#include <string>

#include "text_line.hpp"

namespace vantorr {

namespace {

// The run setting each option gives.
std::optional<std::string> setting_of(std::string_view option) {
    if (option == "--new-run") return "ruleset";
    if (option == "--pace") return "pace";
    if (option == "--seed") return "seed";
    return std::nullopt;
}

}  // namespace

bool is_new_run_option(std::string_view name) { return setting_of(name).has_value(); }

Status read_new_run_option(NewRunOptions& options, std::string_view name, std::string_view value) {
    const auto setting = setting_of(name);
    if (!setting) return fail("Unknown option: " + excerpt(name));
    // The value is read on its own first, so the failure names its option.
    const nlohmann::json given = nlohmann::json::object({{*setting, std::string(value)}});
    if (auto read = read_run_settings(given); !read) return fail(std::string(name) + ": " + read.error());
    options.given[*setting] = std::string(value);
    return {};
}

Result<std::optional<RunSettings>> new_run_settings(const NewRunOptions& options) {
    if (!options.given.contains("ruleset")) {
        if (options.given.contains("pace")) return fail("--pace only goes with --new-run");
        if (options.given.contains("seed")) return fail("--seed only goes with --new-run");
        return std::optional<RunSettings>{};
    }
    auto settings = read_run_settings(options.given);
    if (!settings) return fail(settings.error());
    return std::optional<RunSettings>{settings.value()};
}

}  // namespace vantorr
