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
// "Commands:", "Options:" and "Examples:". Every argument of every command is
// named; the action types and the default seed come from the core.
std::string sim_usage();

enum class SimRequest { Run, ShowHelp, ShowVersion, Verify };

// What the arguments after the program name ask for; the first one decides
// (the rest of "--help --verbose" is not read). "verify" takes exactly one
// FILE, the second argument. Anything else is refused with one line, e.g.
// "Unknown option: --verbose".
Result<SimRequest> parse_sim_options(std::span<const std::string_view> arguments);

}  // namespace vantorr
