#pragma once
// The headless scenario runner: one JSON command line in, exactly one compact
// JSON line out ({"ok": VALUE} or {"error": "text"}). It owns one world,
// starting with the starting world, and never stops early on bad input.
// Only "save" touches the file system: it writes the world as a program's save.

#include <string>
#include <string_view>

#include "model.hpp"
#include "view_writer.hpp"

namespace vantorr {

class ScenarioRunner {
public:
    ScenarioRunner();

    // Answers one input line (without its line break) with one output line.
    std::string answer(std::string_view line);

    // The world and the writer of its view, which follows that one world
    // through time as the programs' does: a new or loaded world gets a new one.
    struct State {
        World world;
        ViewWriter view_writer;
    };

private:
    State state_;
};

}  // namespace vantorr
