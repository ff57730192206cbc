/*
 * Turns the new-run command-line options into a run to start. read_new_run_option checks and
 * records each option into a NewRunOptions as it is parsed. run_to_start then judges the options
 * together and picks a settings run, a code run or none, and start_run hands that choice to the
 * Runtime.
 */
#include "new_run_options.hpp"

#include <array>
#include <optional>
#include <string>

#include "run_code.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

struct SettingOption {
    std::string_view option;
    const char* setting;
};

// The run setting each option gives.
constexpr std::array<SettingOption, 3> kSettingOptions{{
    {"--new-run", "ruleset"},
    {"--pace", "pace"},
    {"--seed", "seed"},
}};

// Searches the three-entry table in order; any name not in it, --code included, gives nothing.
std::optional<std::string> setting_of(std::string_view option) {
    for (const auto& [name, setting] : kSettingOptions) {
        if (name == option) return setting;
    }
    return std::nullopt;
}

constexpr std::string_view kCodeOption = "--code";

}  // namespace

bool is_new_run_option(std::string_view name) { return name == kCodeOption || setting_of(name).has_value(); }

Status read_new_run_option(NewRunOptions& options, std::string_view name, std::string_view value) {
    if (name == kCodeOption) {
        // The code is decoded only to check it; the text as typed is what is kept.
        if (auto decoded = decode_run_code(value); !decoded) return fail(std::string(name) + ": " + decoded.error());
        options.code = std::string(value);
        return {};
    }
    const auto setting = setting_of(name);
    if (!setting) return fail("Unknown option: " + excerpt(name));
    // The value is read on its own first, so the failure names its option.
    const nlohmann::json given = nlohmann::json::object({{*setting, std::string(value)}});
    if (auto read = read_run_settings(given); !read) return fail(std::string(name) + ": " + read.error());
    // The value is stored as typed, not as read, and a repeated option replaces the earlier value.
    options.given[*setting] = std::string(value);
    return {};
}

Result<std::optional<RunToStart>> run_to_start(const NewRunOptions& options) {
    // --code is judged first: beside it, any settings option is an error, whatever else was given.
    if (options.code) {
        for (const auto& [option, setting] : kSettingOptions) {
            if (options.given.contains(setting)) {
                return fail("--code names the whole run: leave out " + std::string(option));
            }
        }
        return std::optional<RunToStart>{NewCodeRun{*options.code}};
    }
    if (!options.given.contains("ruleset")) {
        if (options.given.contains("pace")) return fail("--pace only goes with --new-run");
        if (options.given.contains("seed")) return fail("--seed only goes with --new-run");
        return std::optional<RunToStart>{};
    }
    // All the given settings are read together here into the one NewRun.
    auto settings = read_run_settings(options.given);
    if (!settings) return fail(settings.error());
    return std::optional<RunToStart>{NewRun{settings.value()}};
}

Result<std::string> start_run(Runtime& runtime, const RunToStart& run) {
    if (const auto* from_code = std::get_if<NewCodeRun>(&run)) return runtime.new_code_run(from_code->code);
    // The variant has only these two alternatives, so std::get cannot throw once get_if has
    // failed.
    return runtime.new_run(std::get<NewRun>(run).settings);
}

}  // namespace vantorr
