#pragma once
// The journal of a run started from a code: the code, the tick its shift
// ends at, and every operator action the core accepted, with its tick. A
// world holds one only when it was started from a code, so every other
// world (and its JSON and save) is exactly what it always was.
//
// A shift is an escalation run started from a code: it lasts kShiftSeconds
// of simulated time, then its clock stops and the core refuses actions
// until the player goes on as a free run.

#include <string_view>

#include "actions.hpp"
#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// Sixty simulated minutes, whatever the pace: the pace spaces the threats,
// not the clock.
inline constexpr u64 kShiftSeconds = 60 * 60;

inline constexpr std::string_view kShiftOverText =
    "The shift is over: go on as a free run or start another.";

// The first world of the run a code names, holding its journal (the code
// written the one way the core writes it). Fails with decode_run_code's line.
Result<World> new_code_run_world(std::string_view code);

// Whether the world's shift has reached its end: its clock stops there.
bool shift_is_over(const World& world);

// Appends an accepted action to the journal, when the world keeps one.
void record_in_journal(World& world, const Action& action);

// Lets a finished shift's world play on without an end; its journal goes on
// recording. Fails when the world holds no shift that ended.
[[nodiscard]] Status go_on_as_free_run(World& world);

// The action a journal entry records, read as the console reads one.
Result<Action> journal_action(const JournalEntry& entry);

// "patch WEB-01 at tick 812": how an error line names an entry.
std::string describe_entry(const JournalEntry& entry);

}  // namespace vantorr
