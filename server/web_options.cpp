/*
 * Turns the words after the program name into WebOptions. Each word is split at its first "=" into
 * a name and an inline value. Flags are set directly, and every other option takes its inline
 * value or else the next word. New-run options collect in a NewRunOptions and are resolved by
 * run_to_start only after the loop. text_to_print then picks help, version or nothing to print.
 */
#include "web_options.hpp"

#include <charconv>
#include <string>

#include "vantorr_version.hpp"

namespace vantorr::web {
namespace {

Result<std::uint16_t> parse_port(std::string_view text) {
    unsigned value = 0;
    // A leading sign, an overflow or trailing text ("80x") all fail here, since end must reach the
    // end of the text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 65535) {
        return fail("--port needs a number from 0 to 65535, not \"" + std::string(text) + "\"");
    }
    return static_cast<std::uint16_t>(value);
}

// Splits "--name=value"; the value is absent when there is no "=".
struct OptionWord {
    std::string_view name;
    std::optional<std::string_view> value;
};
OptionWord split_option(std::string_view word) {
    const auto equals = word.find('=');
    // Only "--" words are split, so "-h" or a bare value stays whole; "--port=" yields an empty
    // value, which the parsers below reject.
    if (!word.starts_with("--") || equals == std::string_view::npos) return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

}  // namespace

std::string web_usage() {
    std::string usage(kUsageHead);
    usage += kNewRunHelp;
    usage += kUsageTail;
    return usage;
}

Result<WebOptions> parse_web_options(std::span<const std::string_view> arguments) {
    WebOptions options;
    NewRunOptions new_run;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto [name, inline_value] = split_option(arguments[i]);
        if (name == "--help" || name == "-h") {
            options.show_help = true;
            continue;
        }
        // These flags never take the following word, so it is read as the next option.
        if (name == "--collect-analytics" || name == "--version") {
            if (inline_value) return fail(std::string(name) + " takes no value");
            if (name == "--version") {
                options.show_version = true;
            } else {
                options.collect_analytics = true;
            }
            continue;
        }
        // Checked before any value is taken, so an unknown option fails without swallowing the
        // next word.
        if (name != "--port" && name != "--data-dir" && !is_new_run_option(name)) {
            return fail("Unknown option: " + std::string(arguments[i]));
        }
        std::string_view value;
        if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < arguments.size()) {
            // The next word is taken as it is, even one starting with "--": "--port --help" fails
            // as a bad port.
            value = arguments[++i];
        } else {
            return fail(std::string(name) + " needs a value");
        }
        if (is_new_run_option(name)) {
            if (auto read = read_new_run_option(new_run, name, value); !read) return fail(read.error());
        } else if (name == "--port") {
            auto port = parse_port(value);
            if (!port) return fail(port.error());
            options.port = port.value();
        } else {
            if (value.empty()) return fail("--data-dir needs a directory");
            options.data_directory = std::filesystem::path(value);
        }
    }
    // Runs after every word is read, so new-run options may come in any order; its failure fails
    // the parse even when --help was given.
    auto to_start = run_to_start(new_run);
    if (!to_start) return fail(to_start.error());
    options.new_run = to_start.value();
    return options;
}

std::optional<std::string> text_to_print(const WebOptions& options) {
    if (options.show_help) return web_usage();
    if (options.show_version) return version_line("vantorr-web");
    return std::nullopt;
}

}  // namespace vantorr::web
