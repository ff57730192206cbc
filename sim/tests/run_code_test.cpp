/*
 * Checks that run settings survive the trip through a text run code, and how decoding treats what
 * a player types. encode_run_code writes VT1, the rule set, the pace, and the seed with its check
 * character, joined by hyphens. decode_run_code returns either the settings or a one-line error
 * that quotes the input. The cases cover exact round trips, case and whitespace tolerance,
 * single-character typos and neighbour swaps in the seed, each kind of damaged code, and the daily
 * shift code with its date parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "run_code.hpp"

namespace vantorr {
namespace {

// The characters the typo test substitutes at each seed position, 32 in all.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

TEST(RunCode, EveryRunReadsBackFromItsCode) {
    // Seeds 1 and the largest u64 mark the two ends of the range; in base 32, 31 and 32 are the
    // last one-digit number and the first two-digit number.
    const RunSettings cases[] = {
        {RuleSet::escalation, Pace::calm, 1},
        {RuleSet::escalation, Pace::standard, 42},
        {RuleSet::classic, Pace::standard, kDefaultRunSeed},
        {RuleSet::escalation, Pace::standard, 18446744073709551615ULL},
        {RuleSet::classic, Pace::standard, 31},
        {RuleSet::classic, Pace::standard, 32},
    };
    for (const auto& settings : cases) {
        const std::string code = encode_run_code(settings);
        const auto read = decode_run_code(code);
        ASSERT_TRUE(read.ok()) << code << ": " << read.error();
        EXPECT_EQ(read.value().rules, settings.rules) << code;
        EXPECT_EQ(read.value().pace, settings.pace) << code;
        EXPECT_EQ(read.value().seed, settings.seed) << code;
    }
    // The prefix is the version, the rule set and the pace, each ending in a hyphen; CALM is one
    // character longer than STD, so the calm prefix is 13 characters.
    EXPECT_EQ(encode_run_code({RuleSet::classic, Pace::standard, 42}).substr(0, 12), "VT1-CLS-STD-");
    EXPECT_EQ(encode_run_code({RuleSet::escalation, Pace::calm, 42}).substr(0, 13), "VT1-ESC-CALM-");
    // A classic run has no pace; its one code reads STD.
    EXPECT_EQ(encode_run_code({RuleSet::classic, Pace::calm, 42}), encode_run_code({RuleSet::classic, Pace::standard, 42}));
}

TEST(RunCode, HowAPlayerTypesItIsForgiven) {
    const std::string code = encode_run_code({RuleSet::escalation, Pace::calm, 1234567});
    std::string lower = code;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Both the all-lowercase code and the code padded with spaces and a trailing newline must
    // still decode to the same seed.
    for (const std::string& typed : {lower, "  " + code + "\n"}) {
        const auto read = decode_run_code(typed);
        ASSERT_TRUE(read.ok()) << typed << ": " << read.error();
        EXPECT_EQ(read.value().seed, 1234567u);
    }
}

// Every single-character change of the seed or its check is caught, at every
// position and to every other digit: a typo never starts someone else's run.
TEST(RunCode, EveryOneCharacterTypoInTheSeedIsRefused) {
    const std::string code = encode_run_code({RuleSet::escalation, Pace::standard, 0x5A5A5A5A5ULL});
    // Everything after the last hyphen is the seed and its check character, so only those
    // positions are altered.
    const std::size_t seed_start = code.rfind('-') + 1;
    for (std::size_t at = seed_start; at < code.size(); ++at) {
        for (const char digit : kDigits) {
            if (digit == code[at]) continue;
            std::string typo = code;
            typo[at] = digit;
            const auto read = decode_run_code(typo);
            ASSERT_FALSE(read.ok()) << typo;
            // Each substitution must fail on the check rather than on shape, so a mistyped seed
            // never reads as someone else's run.
            EXPECT_EQ(read.error(), "Run code \"" + typo + "\" has a typo: its check character does not match.");
        }
    }
    // And so is a swap of two neighbours that differ.
    for (std::size_t at = seed_start; at + 1 < code.size(); ++at) {
        // Swapping two equal neighbours would leave the code unchanged, so those positions are
        // skipped.
        if (code[at] == code[at + 1]) continue;
        std::string swapped = code;
        std::swap(swapped[at], swapped[at + 1]);
        EXPECT_FALSE(decode_run_code(swapped).ok()) << swapped;
    }
}

TEST(RunCode, DamagedCodesAnswerOneLine) {
    const std::string good = encode_run_code({RuleSet::escalation, Pace::standard, 99});
    // A real seed and check, so each case below fails only on the part it damages.
    const std::string seed = good.substr(good.rfind('-') + 1);
    const struct {
        std::string given;
        std::string error;
    } cases[] = {
        {"", "Run code \"\" is not a code: a code reads like VT1-ESC-STD-7K2M9QH4."},
        {"hello", "Run code \"hello\" is not a code: a code reads like VT1-ESC-STD-7K2M9QH4."},
        {"VT1-ESC-STD", "Run code \"VT1-ESC-STD\" is not a code: a code reads like VT1-ESC-STD-7K2M9QH4."},
        {"VT1-ESC-STD-7", "Run code \"VT1-ESC-STD-7\" is not a code: a code reads like VT1-ESC-STD-7K2M9QH4."},
        {"VT1-ESC-STD-7K2U", "Run code \"VT1-ESC-STD-7K2U\" is not a code: a code reads like VT1-ESC-STD-7K2M9QH4."},
        {"VT2-ESC-STD-" + seed, "Run code \"VT2-ESC-STD-" + seed + "\" is for rules version 2; this program plays version 1."},
        {"VT0-ESC-STD-" + seed, "Run code \"VT0-ESC-STD-" + seed + "\" is for rules version 0, which this program no longer plays."},
        {"VT1-XYZ-STD-" + seed, "Run code \"VT1-XYZ-STD-" + seed + "\" names no rule set: use ESC or CLS."},
        {"VT1-ESC-FAST-" + seed, "Run code \"VT1-ESC-FAST-" + seed + "\" names no pace: use STD or CALM."},
        {"VT1-CLS-CALM-" + seed, "Run code \"VT1-CLS-CALM-" + seed + "\" gives a pace to a classic run: classic codes read STD."},
        {"VT1-ESC-STD-" + std::string(40, 'Z') + "\nX",
         "Run code \"VT1-ESC-STD-ZZZZZZZZZZZZZZZZZZZZZZZZZZZZ…\" is not a code: a code reads like VT1-ESC-STD-7K2M9QH4."},
    };
    // The last case quotes a long input cut short with an ellipsis, so its line break and what
    // follows never reach the one-line error; version 0 and version 2 are refused with different
    // wording.
    for (const auto& c : cases) {
        const auto read = decode_run_code(c.given);
        ASSERT_FALSE(read.ok()) << c.given;
        EXPECT_EQ(read.error(), c.error) << c.given;
    }
}

TEST(RunCode, TodaysShiftIsOneEscalationCodePerDay) {
    // One fixed day: the code must repeat across calls, differ on the next day, and use escalation
    // rules at standard pace.
    const UtcDate day{2026, 12, 17};
    const std::string code = shift_code_for(day);
    EXPECT_EQ(code, shift_code_for(day));
    EXPECT_NE(code, shift_code_for({2026, 12, 18}));
    EXPECT_EQ(code.substr(0, 12), "VT1-ESC-STD-");
    EXPECT_LE(code.size(), 20u);  // as short as the example a player is shown
    const auto read = decode_run_code(code);
    ASSERT_TRUE(read.ok()) << read.error();
    // Decoding the shift code gives back the seed that shift_settings_for chooses for the same
    // day.
    EXPECT_EQ(read.value().seed, shift_settings_for(day).seed);
}

TEST(RunCode, DatesAreRealCalendarDays) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"2026-12-17", true}, {"2028-02-29", true}, {"2000-02-29", true}, {"2026-02-29", false},
                 {"2100-02-29", false}, {"2026-13-01", false}, {"2026-04-31", false}, {"1999-12-31", false},
                 {"2026-1-17", false}, {"2026/12/17", false}, {"", false}};
    // 2028 and 2000 have a leap day and 2100 does not; years before 2000, one-digit months,
    // slashes and empty text are all refused.
    for (const auto& c : cases) EXPECT_EQ(parse_utc_date(c.text).ok(), c.accepted) << c.text;
    EXPECT_EQ(parse_utc_date("2026-13-01").error(), "Date \"2026-13-01\" is not a day written YYYY-MM-DD from 2000 to 9999.");
    EXPECT_EQ(parse_utc_date("2026-12-17").value(), (UtcDate{2026, 12, 17}));
}

}  // namespace
}  // namespace vantorr
