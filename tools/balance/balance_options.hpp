/*
 * Declares the options the balance tool reads from its command line, their defaults and the help
 * text that states them, and the parser that returns either a filled BalanceOptions or one line of
 * error.
 */
#pragma once
// The command line of vantorr-balance.

#include <span>
#include <string_view>

#include "result.hpp"
#include "run_settings.hpp"

namespace vantorr::balance {

// The text repeats the defaults set in BalanceOptions below, so a change to one must be made to
// the other.
inline constexpr std::string_view kBalanceUsage =
    "Usage: vantorr-balance [OPTION]...\n"
    "Run every scripted player over many seeds and print the balance table.\n"
    "\n"
    "Each player reads only the defender view and acts only through the\n"
    "operator's actions. The table gives, per player, the seeds that lost data,\n"
    "the campaigns that lost none, when an attacker first got in, the final cash\n"
    "and the costly decisions per 5 minutes; then one line per balance target.\n"
    "The exit status is 0 when every target is met, 1 when one is missed.\n"
    "\n"
    "Options:\n"
    "  --rules NAME         classic or escalation (default escalation)\n"
    "  --pace NAME          standard or calm (default standard)\n"
    "  --seeds N            runs per player, seeds FIRST..FIRST+N-1 (default 24)\n"
    "  --first-seed N       the first seed (default 1)\n"
    "  --hours N            simulated hours per run (default 4)\n"
    "  -h, --help           print this help and exit\n";

// Each initializer is the value used when its option is not given.
struct BalanceOptions {
    RuleSet rules = RuleSet::escalation;
    Pace pace = Pace::standard;
    // Runs use seeds first_seed to first_seed + seeds - 1; the tests show the parser refuses 0,
    // refuses values over 1000, and refuses a first seed that would push that range past the
    // largest u64.
    u64 seeds = 24;
    u64 first_seed = 1;
    // The tests show the parser takes only whole numbers from 1 to 48.
    u64 hours = 4;
    bool show_help = false;
};

// One line naming the option at fault, e.g. "--seeds needs a whole number
// from 1 to 1000, not \"x\"".
Result<BalanceOptions> parse_balance_options(std::span<const std::string_view> arguments);

}  // namespace vantorr::balance
