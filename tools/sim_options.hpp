#pragma once
// The command line of vantorr-sim: [--help] [--version], or "verify FILE".
// Its commands come on standard input, so the command line has little to say.

#include <span>
#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr {

// Laid out the way help2man reads it (the manual page is made from it): the
// usage line, a one-line summary (the page's name line), paragraphs, then
// "Options:" and "Examples:".
inline constexpr std::string_view kSimUsage =
    "Usage: vantorr-sim [OPTION]... < COMMANDS\n"
    "  or:  vantorr-sim verify FILE\n"
    "Drive the Vantorr simulation headlessly, one JSON command per line.\n"
    "\n"
    "Reads one JSON command per line on standard input and writes one compact JSON\n"
    "line per command on standard output, {\"ok\": VALUE} or {\"error\": \"text\"}, until\n"
    "the input ends. It starts with the starting world, goes on after a refused\n"
    "command, and writes no file but the saves it is asked for. For tests,\n"
    "benchmarks and scenario authors.\n"
    "\n"
    "Commands:\n"
    "  {\"cmd\":\"new\"}\n"
    "                       start over with the starting world; true\n"
    "  {\"cmd\":\"load\",\"world\":{...}}\n"
    "                       replace the world by a World JSON object (read like a\n"
    "                       save); true\n"
    "  {\"cmd\":\"tick\",\"n\":N}\n"
    "                       N clock steps; the new tick\n"
    "  {\"cmd\":\"world\"}\n"
    "                       the World JSON object\n"
    "  {\"cmd\":\"act\",\"action\":{\"type\":\"isolate\",\"host\":\"WEB-01\"}}\n"
    "                       an operator action; the defender view after it\n"
    "  {\"cmd\":\"attack\",\"player_id\":\"p\",\"campaign_id\":1,\"operation\":\"OP\"}\n"
    "                       an attacker decision (OP is, for example,\n"
    "                       collect_records); true\n"
    "  {\"cmd\":\"view\"}\n"
    "                       the defender view\n"
    "  {\"cmd\":\"search\",\"query\":\"host = WEB-01\"}\n"
    "                       the matching events\n"
    "  {\"cmd\":\"save\",\"data_dir\":\"DIR\"}\n"
    "                       write the world as the save world.sqlite in DIR (made\n"
    "                       when missing), ready for vantorr-web --data-dir DIR; true\n"
    "  {\"cmd\":\"new\",\"code\":\"VT1-ESC-STD-7K2M9QH4\"}\n"
    "                       start the run a code names, keeping its journal; true\n"
    "  {\"cmd\":\"code\"}\n"
    "                       the current run's code\n"
    "  {\"cmd\":\"shift\"}\n"
    "                       a code run's score, row by row with the reasons\n"
    "  {\"cmd\":\"go_on\"}\n"
    "                       let a finished shift play on as a free run; true\n"
    "  {\"cmd\":\"card\"}\n"
    "                       the current run's card as text\n"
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

enum class SimRequest { Run, ShowHelp, ShowVersion, Verify };

// What the arguments after the program name ask for; the first one decides
// (the rest of "--help --verbose" is not read). "verify" takes exactly one
// FILE, the second argument. Anything else is refused with one line, e.g.
// "Unknown option: --verbose".
Result<SimRequest> parse_sim_options(std::span<const std::string_view> arguments);

}  // namespace vantorr
