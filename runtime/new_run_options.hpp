#pragma once
// The command-line options both front doors (vantorr and vantorr-web) take
// to start a new run: --new-run=classic|escalation, with --pace=standard|calm
// and --seed=N, or --code=CODE alone. Their values are checked before
// anything is opened, so a mistyped option changes nothing.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "console_command.hpp"
#include "result.hpp"
#include "run_settings.hpp"
#include "runtime.hpp"

namespace vantorr {

// The options given so far, each value as typed under the name of the run
// setting it gives ("ruleset", "pace", "seed"), for read_run_settings, and
// the code.
struct NewRunOptions {
    nlohmann::json given = nlohmann::json::object();
    std::optional<std::string> code;  // known to decode
};

// "--new-run", "--pace", "--seed" or "--code".
bool is_new_run_option(std::string_view name);

// Records one of the options with its value. Fails with one line that
// names the option, e.g. "--pace: Unknown pace \"slow\": use standard or calm."
// or "--code: " and decode_run_code's line.
[[nodiscard]] Status read_new_run_option(NewRunOptions& options, std::string_view name, std::string_view value);

// The run a front door starts before playing: the console's "new_run" by
// settings or by a code.
using RunToStart = std::variant<NewRun, NewCodeRun>;

// The run to start, or none when neither --new-run nor --code was given.
// --pace and --seed without --new-run fail ("--pace only goes with
// --new-run"): they would otherwise be ignored without a word. A code names
// the whole run, so --code beside any of the others fails
// ("--code names the whole run: leave out --seed").
Result<std::optional<RunToStart>> run_to_start(const NewRunOptions& options);

// Starts it as the console's "new_run" would (Runtime::new_run or
// new_code_run): the view, or the one line that left the old world playing.
Result<std::string> start_run(Runtime& runtime, const RunToStart& run);

// The options' lines for --help, in the layout of both programs' help.
inline const std::string kNewRunHelp =
    "  --new-run=RULES      start a new run before playing: RULES is classic or\n"
    "                       escalation; the current save is kept beside it as\n"
    "                       world-DATE.sqlite (UTC date and time)\n"
    "  --pace=PACE          with --new-run: standard or calm (escalation's threats\n"
    "                       come half as often); default standard\n"
    "  --seed=N             with --new-run: the run's seed, a whole number from 1\n"
    "                       to 18446744073709551615; default " +
    std::to_string(kDefaultRunSeed) + "\n" +
    "  --code=CODE          start the run a run code names (e.g. VT1-ESC-STD-...),\n"
    "                       as --new-run does; alone, without --new-run, --pace or\n"
    "                       --seed; an escalation code is a 60-minute shift\n";

}  // namespace vantorr
