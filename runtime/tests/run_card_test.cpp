/*
 * Checks run cards, which record a world's journal of actions with their ticks and are verified by
 * replaying it. A busy shift's card must stay within 4096 bytes, survive `write_run_card` and
 * `read_run_card` unchanged, and replay to the world's own result. A card with a shifted tick, a
 * different host or a higher claimed score must be refused, and the message must name the action
 * involved. Damaged, oversized, newer or impossible cards, and worlds that cannot make a card,
 * must each be answered with one exact line of text.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "actions.hpp"
#include "busy_shift.hpp"
#include "journal.hpp"
#include "money.hpp"
#include "replay.hpp"
#include "run_card.hpp"
#include "run_code.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

const std::string kShift = busy_shift_code();

// If making the card fails, this records the failure and returns an empty RunCard, so the callers'
// checks fail instead of calling `value()` on an error.
RunCard card_of(const World& world) {
    auto card = make_run_card(world);
    EXPECT_TRUE(card.ok()) << card.error();
    return card.ok() ? card.value() : RunCard{};
}

TEST(RunCard, ABusyShiftsCardIsSmallAndVerifies) {
    const World world = busy_shift();
    const RunCard card = card_of(world);
    EXPECT_GT(card.entries.size(), 200u);
    const std::string text = write_run_card(card);
    EXPECT_LE(text.size(), 4096u) << card.entries.size() << " actions";
    // The number 17 is the length of "Vantorr run card " with its trailing space, so this compares
    // the header and the shift code that follows it.
    EXPECT_EQ(text.substr(0, 17 + kShift.size()), "Vantorr run card " + kShift);

    const auto read = read_run_card(text);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), card);
    const auto verified = verify_run_card(read.value());
    ASSERT_TRUE(verified.ok()) << verified.error();
    EXPECT_EQ(verified.value(), run_result_of(world).value());
}

// Changing any one action's tick or host is caught at that action.
TEST(RunCard, AChangedActionIsNamed) {
    // The journal gets four actions: a patch at tick 200, then an isolate and two pauses at tick
    // 240.
    World world = new_code_run_world(kShift).value();
    for (int i = 0; i < 200; ++i) tick(world);
    ASSERT_TRUE(apply_action(world, Action{Action::Type::Patch, "WEB-01"}).ok());
    for (int i = 0; i < 40; ++i) tick(world);
    ASSERT_TRUE(apply_action(world, Action{Action::Type::Isolate, "WEB-01"}).ok());
    ASSERT_TRUE(apply_action(world, Action{Action::Type::Pause, ""}).ok());
    ASSERT_TRUE(apply_action(world, Action{Action::Type::Pause, ""}).ok());
    for (int i = 0; i < 100; ++i) tick(world);
    const RunCard card = card_of(world);
    ASSERT_EQ(card.entries.size(), 4u);

    for (std::size_t i = 0; i < card.entries.size(); ++i) {
        RunCard later = card;
        later.entries[i].tick += 1;
        if (i + 1 < card.entries.size()) {
            // Later actions are pushed up to at least the moved tick, so the card's ticks stay in
            // non-decreasing order and the only change is action i happening later.
            for (std::size_t j = i + 1; j < card.entries.size(); ++j) later.entries[j].tick = std::max(later.entries[j].tick, later.entries[i].tick);
        }
        const auto verified = verify_run_card(later);
        ASSERT_FALSE(verified.ok()) << "tick of action " << i + 1;
        // `rfind` at position 0 returning 0 is a prefix test; actions are numbered from 1 in the
        // text.
        EXPECT_EQ(verified.error().rfind("Action " + std::to_string(i + 1) + " (", 0), 0u) << verified.error();
    }
    RunCard other_host = card;
    other_host.entries[1].argument = "WEB-02";
    const auto verified = verify_run_card(other_host);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error(), "Action 2 (isolate WEB-02 at tick 240) was refused: Unknown host");

    RunCard richer = card;
    richer.result.score += 1;
    // A score one above the replayed one must be caught by comparing claimed and replayed results.
    EXPECT_EQ(verify_run_card(richer).error().rfind("The card claims score ", 0), 0u);
}

TEST(RunCard, BadCardsAnswerOneLine) {
    World world = new_code_run_world(kShift).value();
    for (int i = 0; i < 10; ++i) tick(world);
    RunCard card = card_of(world);

    RunCard newer = card;
    // Keeps the rest of the code but puts "VT2" in place of its first three characters, which the
    // reader reports as rules version 2.
    newer.code = "VT2" + card.code.substr(3);
    World classic = new_code_run_world(encode_run_code(RunSettings{})).value();
    for (int i = 0; i < 10; ++i) tick(classic);
    RunCard endless = card_of(classic);
    // A classic run made from default RunSettings has no shift end, so this huge final tick must
    // be refused by its size alone.
    endless.result.tick = std::numeric_limits<u64>::max();
    RunCard far_action = card_of(classic);
    // The result still ends at tick 10, so an action at a trillion ticks lies past the end. Each
    // added entry gets a matching check string.
    far_action.entries.push_back({1'000'000'000'000, "pause", ""});
    far_action.checks.push_back("00000000");
    RunCard poorest = card;
    poorest.result.cash_gained = std::numeric_limits<i64>::min();
    RunCard refused = card;
    // The ten-tick card has no actions, so this patch of an unknown host becomes action 1. The
    // result's tick is raised to 30 so that tick 20 lies within the run.
    refused.entries.push_back({20, "patch", "DB-09"});
    refused.checks.push_back("00000000");
    refused.result.tick = 30;
    const struct {
        const char* why;
        std::string text;
        std::string error;
    } cases[] = {
        {"ten megabytes", std::string(10 * 1024 * 1024, 'A'), "The run card is 10485760 bytes; a card is at most 65536."},
        {"not base64", "Vantorr run card\n%%%%", "The run card is damaged: its last line is not base64."},
        {"not brotli", "Vantorr run card\nAAAAAAAA", "The run card is damaged: its body does not unpack."},
        {"empty", "\n \n", "The run card is empty."},
        {"a newer rules version", write_run_card(newer), "Run code \"" + newer.code + "\" is for rules version 2; this program plays version 1."},
        {"an action the core refuses", write_run_card(refused), "Action 1 (patch DB-09 at tick 20) was refused: Unknown host"},
        // A classic run has no shift end to stop the clock: these must be
        // refused before it runs, not after hours of ticking.
        {"a classic run's huge final tick", write_run_card(endless), "The run ends at tick 18446744073709551615, past the 86400 ticks (one simulated day) a replay runs."},
        {"an action at a huge tick", write_run_card(far_action), "The run ends at tick 10, before its last action."},
        {"the most negative cash", write_run_card(poorest),
         "The card claims cash -$9223372036854775808; the replay gives " + dollar_text(card.result.cash_gained, true) + "."},
    };
    for (const auto& c : cases) {
        const auto read = read_run_card(c.text);
        // A read error is wrapped as a failed Result, so read and verify errors are compared in
        // the same way.
        const auto verified = read ? verify_run_card(read.value()) : Result<RunResult>(fail(read.error()));
        ASSERT_FALSE(verified.ok()) << c.why;
        EXPECT_EQ(verified.error(), c.error) << c.why;
    }
    // A plain new run, not started from a run code, cannot make a card.
    EXPECT_FALSE(make_run_card(new_run_world(RunSettings{}).value()).ok());
    World played_on = new_code_run_world(kShift).value();
    while (!shift_is_over(played_on)) tick(played_on);
    ASSERT_TRUE(go_on_as_free_run(played_on).ok());
    EXPECT_EQ(make_run_card(played_on).error(), "A shift played on as a free run has no card: its card was the shift's.");
    // Pausing and resuming forty thousand times writes a body past 1 MB,
    // which reading would refuse.
    World restless = classic;
    // Each pause toggles the paused state, so this writes 40 000 journal entries.
    for (int i = 0; i < 40'000; ++i) ASSERT_TRUE(apply_action(restless, Action{Action::Type::Pause, ""}).ok());
    EXPECT_EQ(make_run_card(restless).error(), "This run has too many actions for a card of at most 65536 bytes.");
    World day_long = classic;
    // `kMaxReplayTicks` is 86400, so this puts the world one tick past what a replay runs.
    day_long.tick = kMaxReplayTicks + 1;
    EXPECT_EQ(make_run_card(day_long).error(), "This run is at tick 86401; a card replays at most 86400 ticks (one simulated day).");
}

}  // namespace
}  // namespace vantorr
