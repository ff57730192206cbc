/*
 * Builds the help text of vantorr-sim and reads its command-line arguments. sim_usage assembles
 * the usage line, the command list and the examples, and passes each command's description through
 * a local word wrapper so every description line starts at the same indent and stays within the
 * help width. The default seed and the action type list come from the core. parse_sim_options
 * looks only at the first argument to choose a SimRequest, checks the argument count only for
 * verify, and refuses anything else with a one-line message.
 */
#include "sim_options.hpp"

#include "actions.hpp"
#include "starting_world.hpp"

namespace vantorr {

namespace {

// Help lines are cut at 80 columns, a command's description starting at the
// 24th as help2man expects.
constexpr std::size_t kHelpWidth = 80;
// The wrapper compares a line's length with this indent's length to tell a line that holds only
// the indent from one that already holds words.
constexpr std::string_view kDescriptionIndent = "                       ";

// `text` as description lines: words wrapped at kHelpWidth, each line indented.
std::string description(std::string_view text) {
    // Finished lines, each ending in a newline; `line` holds the one still being filled.
    std::string lines;
    std::string line(kDescriptionIndent);
    while (!text.empty()) {
        // Words are split on single spaces, so two spaces in a row give an empty word, which is
        // still appended after a separating space and keeps the doubled space in the output.
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // When no space is left, the word is the rest of the text and the loop ends after it.
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        // A word starts a new line only when the current line already holds a word, so a word
        // wider than the line sits alone on one line instead of looping forever. For example, a
        // 75-column line and a 5-letter word give 75 + 1 + 5 = 81 > 80, so the line is emitted and
        // the word begins the next one.
        if (line.size() > kDescriptionIndent.size() && line.size() + 1 + word.size() > kHelpWidth) {
            lines += line + "\n";
            line = kDescriptionIndent;
        }
        // No space goes before the first word of a line.
        if (line.size() > kDescriptionIndent.size()) line += ' ';
        line += word;
    }
    // The last line is always emitted, so empty text still gives one line holding only the indent.
    return lines + line + "\n";
}

}  // namespace

std::string sim_usage() {
    // The default seed appears twice, in the example command and in the seed's description, so it
    // is formatted once here.
    const std::string seed = std::to_string(kDefaultRunSeed);
    // The adjacent literals before the first `+ seed` join at compile time; from there on, each
    // piece is appended to one std::string.
    return "Usage: vantorr-sim [OPTION]... < COMMANDS\n"
           "Drive the Vantorr simulation headlessly, one JSON command per line.\n"
           "\n"
           "Reads one JSON command per line on standard input and writes one compact JSON\n"
           "line per command on standard output, {\"ok\": VALUE} or {\"error\": \"text\"}, until\n"
           "the input ends. It starts with the starting world, goes on after a refused\n"
           "command, and writes no file but the saves it is asked for. For tests,\n"
           "benchmarks and scenario authors.\n"
           "\n"
           "Commands:\n"
           "  {\"cmd\":\"new\",\"ruleset\":\"classic\",\"pace\":\"standard\",\"seed\":" +
           seed + "}\n" +
           description("start over with the first world of a new run; each setting may be left out: "
                       "ruleset is classic or escalation (default classic), pace standard or calm "
                       "(default standard), seed a whole number from 1 to 18446744073709551615, "
                       "as a number or as text (default " +
                       seed + "); any other key is refused; true") +
           "  {\"cmd\":\"load\",\"world\":{...}}\n" +
           description("replace the world by a World JSON object (read like a save); true") +
           "  {\"cmd\":\"tick\",\"n\":N}\n" + description("N clock steps; the new tick") +
           "  {\"cmd\":\"world\"}\n" + description("the World JSON object") +
           "  {\"cmd\":\"act\",\"action\":{\"type\":\"isolate\",\"host\":\"WEB-01\"}}\n" +
           description("an operator action; the defender view after it. Its type is one of " +
                       action_type_list() +
                       "; each carries its one field where it has one (\"host\", \"kind\" or \"source_ip\")") +
           "  {\"cmd\":\"attack\",\"player_id\":\"p\",\"campaign_id\":1,\"operation\":\"OP\"}\n" +
           description("an attacker decision (OP is, for example, collect_records); true") +
           "  {\"cmd\":\"view\"}\n" + description("the defender view") +
           "  {\"cmd\":\"search\",\"query\":\"host = WEB-01\"}\n" + description("the matching events") +
           "  {\"cmd\":\"save\",\"data_dir\":\"DIR\"}\n" +
           description("write the world as the save world.sqlite in DIR (made when missing), ready for "
                       "vantorr-web --data-dir DIR; true") +
           "  {\"cmd\":\"new\",\"code\":\"VT1-ESC-STD-7K2M9QH4\"}\n" +
           description("start the run a code names, keeping its journal (no other setting beside it); true") +
           "  {\"cmd\":\"code\"}\n" + description("the current run's code") +
           "  {\"cmd\":\"shift\"}\n" + description("a code run's score, row by row with the reasons") +
           "  {\"cmd\":\"go_on\"}\n" + description("let a finished shift play on as a free run; true") +
           "  {\"cmd\":\"card\"}\n" + description("the current run's card as text") +
           "\n"
           "verify FILE replays the run card in FILE through the simulation and prints its\n"
           "result and the digest of its final world; it exits with 0 only when every\n"
           "claim of the card matches, and otherwise names the first difference.\n"
           "\n"
           "Options:\n"
           "  -h, --help           print this help and exit\n"
           "  --version            print the name and version and exit\n"
           "\n"
           "Examples:\n"
           "  $ echo '{\"cmd\":\"tick\",\"n\":80}' | vantorr-sim\n"
           "  $ vantorr-sim < scenario.jsonl > answers.jsonl\n"
           "  $ vantorr-sim verify shift.txt\n";
}

Result<SimRequest> parse_sim_options(std::span<const std::string_view> arguments) {
    // No arguments means running the command loop on standard input.
    if (arguments.empty()) return SimRequest::Run;
    const std::string_view first = arguments.front();
    // Only the first argument is read, so "-h --version" asks for help and the rest is ignored.
    if (first == "--help" || first == "-h") return SimRequest::ShowHelp;
    if (first == "--version") return SimRequest::ShowVersion;
    if (first == "verify") {
        // verify needs exactly the FILE after it; both a missing file and a second file give this
        // same message.
        if (arguments.size() != 2) return fail("vantorr-sim verify needs one FILE: the run card to check");
        return SimRequest::Verify;
    }
    // This check comes after the exact matches, so "--version=1" counts as an unknown option
    // rather than a version request.
    if (first.starts_with("-")) return fail("Unknown option: " + std::string(first));
    // Any other word is taken as a file the user meant to feed in as commands.
    return fail("vantorr-sim reads its commands from standard input, not from \"" + std::string(first) + "\"");
}

}  // namespace vantorr
