#pragma once
// The command-line options both front doors (vantorr and vantorr-web) take
// to start a new run: --new-run=classic|escalation, with --pace=standard|calm
// and --seed=N. Their values are checked before anything is opened, so a
// mistyped option changes nothing.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"
#include "run_settings.hpp"

namespace vantorr {

// The options given so far, each value as typed under the name of the run
// setting it gives ("ruleset", "pace", "seed"), for read_run_settings.
struct NewRunOptions {
    nlohmann::json given = nlohmann::json::object();
};

// "--new-run", "--pace" or "--seed".
bool is_new_run_option(std::string_view name);

// Records one of the three options with its value. Fails with one line that
// names the option, e.g. "--pace: Unknown pace \"slow\": use standard or calm."
[[nodiscard]] Status read_new_run_option(NewRunOptions& options, std::string_view name, std::string_view value);

// The settings of the run to start, or none when --new-run was not given.
// --pace and --seed without --new-run fail ("--pace only goes with
// --new-run"): they would otherwise be ignored without a word.
Result<std::optional<RunSettings>> new_run_settings(const NewRunOptions& options);

// The options' lines for --help, in the layout of both programs' help.
inline const std::string kNewRunHelp =
    "  --new-run=RULES      start a new run before playing: RULES is classic or\n"
    "                       escalation; the current save is kept beside it as\n"
    "                       world-DATE.sqlite (UTC date and time)\n"
    "  --pace=PACE          with --new-run: standard or calm (escalation's threats\n"
    "                       come half as often); default standard\n"
    "  --seed=N             with --new-run: the run's seed, a whole number from 1\n"
    "                       to 18446744073709551615; default " +
    std::to_string(kDefaultRunSeed) + "\n";

}  // namespace vantorr
