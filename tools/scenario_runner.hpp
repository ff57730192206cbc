#pragma once
// The headless scenario runner: one JSON command line in, exactly one compact
// JSON line out ({"ok": VALUE} or {"error": "text"}). It owns one world,
// starting with the starting world, and never stops early on bad input.
// Only "save" touches the file system: it writes the world as a program's save.

#include <string>
#include <string_view>

#include "model.hpp"

namespace vantorr {

class ScenarioRunner {
public:
    ScenarioRunner();

    // Answers one input line (without its line break) with one output line.
    std::string answer(std::string_view line);

private:
    World world_;
};

}  // namespace vantorr
