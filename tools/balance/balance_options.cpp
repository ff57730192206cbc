/*
 * Turns the balance tool's arguments into BalanceOptions. Each known option takes the next
 * argument as its value: rules and pace go to their own parsers, and the numeric options must be
 * whole numbers within a bound. --help or -h stops parsing at once and returns. The first bad
 * argument aborts with a message. After the last argument, the seed range is checked so it cannot
 * run past the largest u64.
 */
#include "balance_options.hpp"

#include <charconv>
#include <string>

namespace vantorr::balance {

namespace {

// Bounds that keep a typo from starting a run of days.
constexpr u64 kMaxSeeds = 1000;
constexpr u64 kMaxHours = 48;

// from_chars into an unsigned type accepts neither sign nor leading space, and stop != end rejects
// trailing text, so "12x", "+3" and "-1" fail. Values too large for u64, zero, and anything above
// most also fail. For example, "--hours" with "49" gives: --hours needs a whole number from 1 to
// 48, not "49".
Result<u64> whole_number(std::string_view option, std::string_view text, u64 most) {
    u64 value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 1 || value > most) {
        return fail(std::string(option) + " needs a whole number from 1 to " + std::to_string(most) + ", not \"" +
                    std::string(text) + "\"");
    }
    return value;
}

Status read_option(BalanceOptions& options, std::string_view option, std::string_view value) {
    if (option == "--rules") {
        auto rules = parse_rule_set(value);
        if (!rules) return fail(rules.error());
        options.rules = rules.value();
    } else if (option == "--pace") {
        auto pace = parse_pace(value);
        if (!pace) return fail(pace.error());
        options.pace = pace.value();
    } else {
        // Reached only for options takes_value accepted, so the remaining one is --first-seed. Its
        // bound is UINT64_MAX, so only zero and non-numbers are refused.
        const bool seeds = option == "--seeds", hours = option == "--hours";
        auto number = whole_number(option, value, seeds ? kMaxSeeds : hours ? kMaxHours : UINT64_MAX);
        if (!number) return fail(number.error());
        (seeds ? options.seeds : hours ? options.hours : options.first_seed) = number.value();
    }
    return {};
}

bool takes_value(std::string_view option) {
    return option == "--rules" || option == "--pace" || option == "--seeds" || option == "--first-seed" ||
           option == "--hours";
}

}  // namespace

Result<BalanceOptions> parse_balance_options(std::span<const std::string_view> arguments) {
    BalanceOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (option == "--help" || option == "-h") {
            options.show_help = true;
            return options;
        }
        // Every non-help argument must be a known option; a bare value is refused as unknown.
        if (!takes_value(option)) return fail("Unknown option: " + std::string(option));
        if (i + 1 == arguments.size()) return fail(std::string(option) + " needs a value");
        // The pre-increment consumes the value, so the loop does not read it again as an option.
        if (auto read = read_option(options, option, arguments[++i]); !read) return fail(read.error());
    }
    // Seeds run from first to first+count-1, and a seed may not pass 2^64-1.
    if (options.first_seed > UINT64_MAX - (options.seeds - 1)) {
        return fail("--first-seed " + std::to_string(options.first_seed) + " leaves no room for " +
                    std::to_string(options.seeds) + " seeds");
    }
    return options;
}

}  // namespace vantorr::balance
