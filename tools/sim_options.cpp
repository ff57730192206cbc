#include "sim_options.hpp"

namespace vantorr {

Result<SimRequest> parse_sim_options(std::span<const std::string_view> arguments) {
    if (arguments.empty()) return SimRequest::Run;
    const std::string_view first = arguments.front();
    if (first == "--help" || first == "-h") return SimRequest::ShowHelp;
    if (first == "--version") return SimRequest::ShowVersion;
    if (first == "verify") {
        if (arguments.size() != 2) return fail("vantorr-sim verify needs one FILE: the run card to check");
        return SimRequest::Verify;
    }
    if (first.starts_with("-")) return fail("Unknown option: " + std::string(first));
    return fail("vantorr-sim reads its commands from standard input, not from \"" + std::string(first) + "\"");
}

}  // namespace vantorr
