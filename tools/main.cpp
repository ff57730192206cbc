// vantorr-sim: drives the simulation core headlessly, one JSON command per
// line on standard input, one JSON answer per line on standard output.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "scenario_runner.hpp"
#include "sim_options.hpp"
#include "verify_card.hpp"
#include "vantorr_version.hpp"

// Exit codes: 2 for bad options, 1 for a card that fails verification, 0 otherwise.
int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto request = vantorr::parse_sim_options(arguments);
    if (!request) {
        std::fprintf(stderr, "%s (try vantorr-sim --help)\n", request.error().c_str());
        return 2;
    }
    if (request.value() == vantorr::SimRequest::ShowHelp) {
        std::fputs(vantorr::sim_usage().c_str(), stdout);
        return 0;
    }
    if (request.value() == vantorr::SimRequest::ShowVersion) {
        std::fputs(vantorr::version_line("vantorr-sim").c_str(), stdout);
        return 0;
    }

    if (request.value() == vantorr::SimRequest::Verify) {
        const auto verified = vantorr::verify_card_file(std::string(arguments[1]));
        if (!verified) {
            std::fprintf(stderr, "%s\n", verified.error().c_str());
            return 1;
        }
        std::printf("%s\n", verified.value().c_str());
        return 0;
    }

    // Only iostreams are used from here on, so unsyncing from stdio costs nothing and speeds up
    // the line loop.
    std::ios::sync_with_stdio(false);
    vantorr::ScenarioRunner runner;
    std::string line;
    while (std::getline(std::cin, line)) {
        // Strips a trailing carriage return, so input with CRLF line endings is read the same as
        // plain newlines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each answer is flushed at once, so a driver waiting on one line per command is not left
        // blocked.
        std::cout << runner.answer(line) << '\n' << std::flush;
    }
    return 0;
}
