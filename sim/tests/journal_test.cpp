/*
 * Tests the journal a code run keeps of its accepted actions: which runs have one, that it
 * survives the world's JSON, how a shift ends and refuses actions, how replaying code, entries and
 * final tick rebuilds an equal world or names the first mismatch, and how a shift is scored. Most
 * tests start from played_shift, a shift played past its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions.hpp"
#include "journal.hpp"
#include "accept_world.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "replay.hpp"
#include "run_code.hpp"
#include "shift_score.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

// Every test builds its run from this one code, so played_shift and the replays start from the
// same world.
const std::string kShift = shift_code_for({2026, 12, 17});

void run_ticks(World& world, u64 count) {
    for (u64 i = 0; i < count; ++i) tick(world);
}

// ASSERT_TRUE in a void helper returns only from the helper, so a refused action fails the test
// while the caller keeps running.
void act(World& world, Action::Type type, std::string argument = {}) {
    const Status done = apply_action(world, Action{type, std::move(argument)});
    ASSERT_TRUE(done.ok()) << done.error();
}

// A short shift with a pause, a purchase and a patch, played to its end.
World played_shift() {
    World world = new_code_run_world(kShift).value();
    run_ticks(world, 30);
    // The first pause stops the clock and the second starts it again; both are journaled at tick
    // 30 because no tick passes between them.
    act(world, Action::Type::Pause);
    run_ticks(world, 50);  // paused: the clock holds
    act(world, Action::Type::Pause);
    run_ticks(world, 100);
    act(world, Action::Type::Patch, "WEB-01");
    run_ticks(world, kShiftSeconds);  // runs past the end, which stops the clock
    return world;
}

// A run not made from a code writes no journal key into its JSON.
TEST(Journal, OnlyACodeRunKeepsOneAndItIsWrittenOnlyThen) {
    const World classic = new_run_world(RunSettings{}).value();
    EXPECT_EQ(world_to_json(classic).find("\"journal\""), std::string::npos);

    const World shift = new_code_run_world(kShift).value();
    ASSERT_TRUE(shift.journal);
    EXPECT_EQ(shift.journal->code, kShift);
    EXPECT_EQ(shift.journal->shift_end, kShiftSeconds);
    ASSERT_TRUE(shift.escalation);
    // A classic code makes a journaled run that is no shift.
    const World classic_code = new_code_run_world(encode_run_code(RunSettings{})).value();
    ASSERT_TRUE(classic_code.journal);
    // A classic code's journal has no end tick, unlike the shift code's.
    EXPECT_FALSE(classic_code.journal->shift_end);

    // The journal survives the world's JSON, as a save keeps it.
    const World played = played_shift();
    // Round trip: parse the written JSON, accept it as a world, and require it to equal the
    // original, journal included.
    const auto read = accept_world(nlohmann::json::parse(world_to_json(played)));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), played);
}

TEST(Journal, RecordsEachAcceptedActionAtItsTickAndPausesAsTicks) {
    const World world = played_shift();
    // Worked ticks: 30 ticks reach 30, both pauses land there, 50 paused ticks leave the clock at
    // 30, and 100 more bring the patch to 130.
    const std::vector<JournalEntry> expected{{30, "pause", ""}, {30, "pause", ""}, {130, "patch", "WEB-01"}};
    EXPECT_EQ(world.journal->entries, expected);

    World refused = new_code_run_world(kShift).value();
    // A refused action leaves no journal entry.
    EXPECT_FALSE(apply_action(refused, Action{Action::Type::Patch, "WEB-09"}).ok());
    EXPECT_TRUE(refused.journal->entries.empty());
}

TEST(Journal, TheShiftEndsAfterSixtyMinutesAndThenRefusesActions) {
    World world = played_shift();
    EXPECT_EQ(world.tick, kShiftSeconds);
    EXPECT_TRUE(shift_is_over(world));
    const World before = world;
    const Status refused = apply_action(world, Action{Action::Type::Buy, "web"});
    EXPECT_EQ(refused.error(), kShiftOverText);
    // The refusal leaves the world unchanged, journal included.
    EXPECT_EQ(world, before);

    // Going on as a free run lets the clock pass the shift end; after that one tick a second call
    // is refused.
    ASSERT_TRUE(go_on_as_free_run(world).ok());
    tick(world);
    EXPECT_EQ(world.tick, kShiftSeconds + 1);
    EXPECT_FALSE(go_on_as_free_run(world).ok());
}

TEST(Replay, AJournalReplaysToTheSameWorld) {
    const World played = played_shift();
    // Replay gets the code, the entries and the final tick, and must rebuild a world equal to the
    // played one.
    const auto replayed = replay_journal(kShift, played.journal->entries, played.tick);
    ASSERT_TRUE(replayed.ok()) << replayed.error();
    EXPECT_EQ(replayed.value(), played);
    EXPECT_EQ(world_digest(replayed.value()), world_digest(played));
    // Equal worlds give equal digests, each 16 characters long.
    EXPECT_EQ(world_digest(played).size(), 16u);
}

TEST(Replay, TheFirstDifferenceIsNamedInOneLine) {
    const World played = played_shift();
    const struct {
        const char* why;
        std::vector<JournalEntry> entries;
        u64 final_tick;
        std::string error;
    } cases[] = {
        {"a host the rack does not hold", {{30, "pause", ""}, {30, "pause", ""}, {130, "patch", "WEB-09"}}, kShiftSeconds,
         "Action 3 (patch WEB-09 at tick 130) was refused: Unknown host"},
        {"a tick while paused", {{30, "pause", ""}, {31, "pause", ""}}, kShiftSeconds,
         "Action 2 (pause at tick 31) comes while the clock stands paused at tick 30."},
        {"ticks out of order", {{130, "patch", "WEB-01"}, {30, "pause", ""}}, kShiftSeconds,
         "Action 2 (pause at tick 30) comes before the tick of the action before it, 130."},
        {"after the end", {{kShiftSeconds + 5, "pause", ""}}, kShiftSeconds + 5,
         "Action 1 (pause at tick 3605) comes after the shift ended at tick 3600."},
        {"an unknown action", {{10, "launch", "WEB-01"}}, kShiftSeconds,
         "Action 1 (launch WEB-01 at tick 10) cannot be read: "},
        {"an end before the last action", {{130, "patch", "WEB-01"}}, 100,
         "The run ends at tick 100, before its last action."},
        {"an action far past the end", {{1'000'000'000'000, "pause", ""}}, kShiftSeconds,
         "The run ends at tick 3600, before its last action."},
        {"an end past a day", {}, kMaxReplayTicks + 1,
         "The run ends at tick 86401, past the 86400 ticks (one simulated day) a replay runs."},
    };
    for (const auto& c : cases) {
        const auto replayed = replay_journal(kShift, c.entries, c.final_tick);
        ASSERT_FALSE(replayed.ok()) << c.why;
        // Only the message prefix is compared, since some errors go on with text from the refusal;
        // each must still fit on one line.
        EXPECT_EQ(replayed.error().substr(0, c.error.size()), c.error) << c.why;
        EXPECT_EQ(replayed.error().find('\n'), std::string::npos) << c.why;
    }
    EXPECT_EQ(replay_journal("VT1-ESC-STD-0", {}, 0).ok(), false);
}

TEST(ShiftScore, OneTableWithAReasonPerRow) {
    const World played = played_shift();
    const auto score = score_shift(played);
    ASSERT_TRUE(score.ok()) << score.error();
    ASSERT_EQ(score.value().rows.size(), 4u);
    i64 total = 0;
    for (const auto& row : score.value().rows) {
        EXPECT_FALSE(row.reason.empty()) << row.label;
        total += row.points;
    }
    EXPECT_EQ(score.value().total, total);
    EXPECT_EQ(score.value().rows[0].label, "Cash gained");
    // Cash points are whole dollars: the cash gain in micro-dollars divided by kMicrosPerDollar,
    // truncated toward zero.
    EXPECT_EQ(score.value().rows[0].points, score.value().cash_gained / kMicrosPerDollar);
    EXPECT_EQ(score.value().grades.size(), played.reports.size());
    // A run made without a code cannot be scored.
    EXPECT_FALSE(score_shift(new_run_world(RunSettings{}).value()).ok());
}

}  // namespace
}  // namespace vantorr
