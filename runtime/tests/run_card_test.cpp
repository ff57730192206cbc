#include <gtest/gtest.h>

#include <string>

#include "actions.hpp"
#include "busy_shift.hpp"
#include "journal.hpp"
#include "run_card.hpp"
#include "run_code.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

const std::string kShift = busy_shift_code();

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
            for (std::size_t j = i + 1; j < card.entries.size(); ++j) later.entries[j].tick = std::max(later.entries[j].tick, later.entries[i].tick);
        }
        const auto verified = verify_run_card(later);
        ASSERT_FALSE(verified.ok()) << "tick of action " << i + 1;
        EXPECT_EQ(verified.error().rfind("Action " + std::to_string(i + 1) + " (", 0), 0u) << verified.error();
    }
    RunCard other_host = card;
    other_host.entries[1].argument = "WEB-02";
    const auto verified = verify_run_card(other_host);
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error(), "Action 2 (isolate WEB-02 at tick 240) was refused: Unknown host");

    RunCard richer = card;
    richer.result.score += 1;
    EXPECT_EQ(verify_run_card(richer).error().rfind("The card claims score ", 0), 0u);
}

TEST(RunCard, BadCardsAnswerOneLine) {
    World world = new_code_run_world(kShift).value();
    for (int i = 0; i < 10; ++i) tick(world);
    RunCard card = card_of(world);

    RunCard newer = card;
    newer.code = "VT2" + card.code.substr(3);
    RunCard refused = card;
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
    };
    for (const auto& c : cases) {
        const auto read = read_run_card(c.text);
        const auto verified = read ? verify_run_card(read.value()) : Result<RunResult>(fail(read.error()));
        ASSERT_FALSE(verified.ok()) << c.why;
        EXPECT_EQ(verified.error(), c.error) << c.why;
    }
    EXPECT_FALSE(make_run_card(new_run_world(RunSettings{}).value()).ok());
}

}  // namespace
}  // namespace vantorr
