/*
 * Tests the run-code console commands on a runtime whose clock is pinned to one late instant, so
 * the daily code is known in advance. Each test starts a runtime in a temporary directory through
 * start_on_the_seventeenth, drives it with clock cycles and named commands, and reads refusals
 * through refusal, which also checks that each refusal is a single line. The tests cover a run
 * with no code, pasted text that is no card, codes refused without side effects, the --code option
 * keeping a backup of the old save, and a whole shift from code to card to free run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "journal.hpp"
#include "new_run_options.hpp"
#include "run_card.hpp"
#include "run_code.hpp"
#include "runtime_test_support.hpp"
#include "time_source.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::act_arguments;
using testing::must_reply;

// 2026-12-17T23:59:59Z: the last second of the day still names that day.
const std::chrono::system_clock::time_point kLateOnTheSeventeenth{std::chrono::seconds(1797551999)};

// Starts a runtime whose time source always returns kLateOnTheSeventeenth, so today_code is fixed;
// on failure it records a nonfatal failure and returns null, which leaves each caller to
// ASSERT_TRUE on the pointer.
std::shared_ptr<Runtime> start_on_the_seventeenth(const std::filesystem::path& directory) {
    auto runtime = Runtime::start(directory, free_disk_space, [] { return kLateOnTheSeventeenth; });
    if (!runtime) ADD_FAILURE() << runtime.error();
    return runtime ? runtime.value() : nullptr;
}

// ASSERT_TRUE inside this void helper only returns from the helper, so a caller keeps running
// after a failed cycle unless it checks for a fatal failure itself.
void run_clock(Runtime& runtime, u64 cycles) {
    for (u64 i = 0; i < cycles; ++i) ASSERT_TRUE(runtime.clock_cycle());
}

// Sends a command that should be refused and returns the refusal text; an accepted command is a
// test failure and yields an empty string, so a caller comparing against an expected text fails as
// well.
std::string refusal(Runtime& runtime, std::string_view name, const json& arguments = json::object()) {
    auto reply = runtime.command(name, arguments);
    if (reply) {
        ADD_FAILURE() << name << " was answered: " << reply.value().substr(0, 80);
        return "";
    }
    EXPECT_EQ(reply.error().find('\n'), std::string::npos) << reply.error();
    return reply.error();
}

TEST(UtcDate, IsTheCalendarDayInUtc) {
    using std::chrono::seconds;
    using std::chrono::system_clock;
    EXPECT_EQ(utc_date_of(kLateOnTheSeventeenth), (UtcDate{2026, 12, 17}));
    // One second past the pinned instant crosses midnight in UTC, so the date moves to the next
    // day; the third case checks a leap day.
    EXPECT_EQ(utc_date_of(kLateOnTheSeventeenth + seconds(1)), (UtcDate{2026, 12, 18}));
    EXPECT_EQ(utc_date_of(system_clock::time_point{seconds(951782400)}), (UtcDate{2000, 2, 29}));
}

// A classic run answers the code commands as a run without a journal does.
TEST(CodeCommands, ARunWithoutACodeHasNoCodeAndNoCard) {
    test_support::TempDirectory temp;
    auto runtime = start_on_the_seventeenth(temp.path());
    ASSERT_TRUE(runtime);
    // A run not started from a code answers run_code with JSON null, yet today_code still answers
    // with the code for the runtime's current UTC date.
    EXPECT_EQ(must_reply(*runtime, "run_code"), json(nullptr));
    EXPECT_EQ(must_reply(*runtime, "today_code"), json(shift_code_for({2026, 12, 17})));
    EXPECT_EQ(refusal(*runtime, "run_card"), "This run was not started from a code, so it has no run card.");
    // go_on must refuse with exactly the text that go_on_as_free_run gives for a default classic
    // world, so the command passes that function's error through unchanged.
    EXPECT_EQ(refusal(*runtime, "go_on"), [] {
        World classic = new_run_world(RunSettings{}).value();
        return go_on_as_free_run(classic).error();
    }());
}

// Whatever is pasted, the answer is one line; the card's own reader words it.
TEST(CodeCommands, CheckRunCardRefusesWhatIsNoCard) {
    test_support::TempDirectory temp;
    auto runtime = start_on_the_seventeenth(temp.path());
    ASSERT_TRUE(runtime);
    struct Case {
        const char* why;
        std::string card;
        std::string expected;
    };
    // The ten-megabyte case compares against oversized_run_card_text for the same length, so the
    // wording of the size limit is the card reader's own.
    const Case cases[] = {
        {"nothing", "", "The run card is empty."},
        {"a chat line", "Vantorr run card: look!", "The run card is damaged: its last line is not base64."},
        {"ten megabytes", std::string(10 * 1024 * 1024, 'A'), oversized_run_card_text(10 * 1024 * 1024)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(*runtime, "check_run_card", {{"card", c.card}}), c.expected) << c.why;
    }
}

TEST(CodeCommands, ABadCodeChangesNothing) {
    test_support::TempDirectory temp;
    auto runtime = start_on_the_seventeenth(temp.path());
    ASSERT_TRUE(runtime);
    // Three cycles run first, so the tick still reading 3 afterwards shows that neither refused
    // new_run reset the world.
    run_clock(*runtime, 3);
    const std::string code = shift_code_for({2026, 12, 17});
    const std::string refused_texts[] = {
        refusal(*runtime, "new_run", {{"code", "VT1-ESC-FAST-7K2M9QH4"}}),
        refusal(*runtime, "new_run", {{"code", code}, {"seed", 9}}),
    };
    // A malformed code is refused with decode_run_code's own text; a valid code combined with seed
    // is refused by the argument check before any run starts.
    EXPECT_EQ(refused_texts[0], decode_run_code("VT1-ESC-FAST-7K2M9QH4").error());
    EXPECT_EQ(refused_texts[1], "Argument \"code\" names the whole run: leave out \"seed\"");
    EXPECT_EQ(runtime->current_tick(), 3u);
    EXPECT_EQ(must_reply(*runtime, "run_code"), json(nullptr));
}

// --code starts its run as --new-run does: the old save kept beside the new.
TEST(CodeCommands, TheCodeOptionStartsItsRunKeepingTheOldSave) {
    test_support::TempDirectory temp;
    auto runtime = start_on_the_seventeenth(temp.path());
    ASSERT_TRUE(runtime);
    run_clock(*runtime, 7);
    NewRunOptions options;
    // The code is for the day after the runtime's date, so --code is not limited to today's code.
    const std::string code = shift_code_for({2026, 12, 18});
    ASSERT_TRUE(read_new_run_option(options, "--code", code).ok());
    const auto run = run_to_start(options);
    ASSERT_TRUE(run) << run.error();
    ASSERT_TRUE(run.value());
    const auto started = start_run(*runtime, *run.value());
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(runtime->current_tick(), 0u);
    EXPECT_EQ(must_reply(*runtime, "run_code"), json(code));
    // Backups are counted by the name pattern world-*.sqlite; exactly one shows that the played
    // save was copied aside before the new run replaced it.
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        const std::string name = entry.path().filename();
        if (name.starts_with("world-") && name.ends_with(".sqlite")) ++backups;
    }
    EXPECT_EQ(backups, 1);
}

// Today's shift started from its code, played to its end, carded, checked,
// then played on: every step through the console commands the pages send.
TEST(CodeCommands, TodaysShiftPlaysToItsEndIsCardedCheckedAndGoesOn) {
    test_support::TempDirectory temp;
    auto runtime = start_on_the_seventeenth(temp.path());
    ASSERT_TRUE(runtime);
    const json today = must_reply(*runtime, "today_code");
    ASSERT_TRUE(today.is_string());

    const json view = must_reply(*runtime, "new_run", {{"code", today}});
    EXPECT_TRUE(view.is_object());
    EXPECT_EQ(must_reply(*runtime, "run_code"), today);
    run_clock(*runtime, 120);
    // A patch on WEB-01 after 120 cycles gives the shift an action to carry into its card.
    must_reply(*runtime, "act", act_arguments({{"type", "patch"}, {"host", "WEB-01"}}));
    run_clock(*runtime, kShiftSeconds);
    // 120 + kShiftSeconds cycles have run, yet the tick equals kShiftSeconds: once the shift ends,
    // further cycles no longer advance its world.
    EXPECT_EQ(runtime->current_tick(), kShiftSeconds);
    // At the shift's end even a pause is refused, with kShiftOverText.
    EXPECT_EQ(refusal(*runtime, "act", act_arguments({{"type", "pause"}})), kShiftOverText);

    const json card = must_reply(*runtime, "run_card");
    ASSERT_TRUE(card.is_string());
    // Checking the card gives back its code, its final tick and a text that starts with the
    // verified prefix.
    const json checked = must_reply(*runtime, "check_run_card", {{"card", card}});
    EXPECT_EQ(checked["code"], today);
    EXPECT_EQ(checked["tick"], kShiftSeconds);
    EXPECT_EQ(checked["text"].get<std::string>().rfind("Verified " + today.get<std::string>() + ": score ", 0), 0u)
        << checked["text"];

    // One changed byte in the card's body: never a verified card.
    std::string changed = card.get<std::string>();
    ASSERT_EQ(changed.back(), '\n');
    // body is the index just past the second-last newline, the start of the card's last line; the
    // byte flipped is that line's middle one. For a 10-character last line at index 50 with its
    // newline at 60, size is 61 and the index is 50 + (61 - 1 - 50) / 2 = 55.
    const auto body = changed.rfind('\n', changed.size() - 2) + 1;
    char& byte = changed[body + (changed.size() - 1 - body) / 2];
    // Swapping A for B, and any other character for A, always changes the byte.
    byte = byte == 'A' ? 'B' : 'A';
    EXPECT_FALSE(refusal(*runtime, "check_run_card", {{"card", changed}}).empty());
    // Text made only of whitespace counts as an empty card.
    EXPECT_EQ(refusal(*runtime, "check_run_card", {{"card", " \n"}}), "The run card is empty.");

    // go_on continues the finished shift as a free run: ticks advance past kShiftSeconds again,
    // run_code still names the code, but run_card is refused.
    EXPECT_TRUE(must_reply(*runtime, "go_on").is_object());
    run_clock(*runtime, 2);
    EXPECT_EQ(runtime->current_tick(), kShiftSeconds + 2);
    EXPECT_EQ(must_reply(*runtime, "run_code"), today);  // the same world, still its code's
    EXPECT_EQ(refusal(*runtime, "run_card"), "A shift played on as a free run has no card: its card was the shift's.");
}

}  // namespace
}  // namespace vantorr
