// vantorr-sim: drives the simulation core headlessly, one JSON command per
// line on standard input, one JSON answer per line on standard output.

#include <iostream>
#include <string>

#include "scenario_runner.hpp"

int main() {
    std::ios::sync_with_stdio(false);
    vantorr::ScenarioRunner runner;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << runner.answer(line) << '\n' << std::flush;
    }
    return 0;
}
