/*
 * Tests the option parser in two ways: an empty argument list must give the documented defaults
 * and every option must be read into its field, and each kind of bad input must be refused with
 * its exact one-line message.
 */
#include "balance_options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorr::balance {
namespace {

// Takes a vector so each test can pass a brace list; the vector converts to the span the parser
// reads and lives until the call returns.
Result<BalanceOptions> parse(std::vector<std::string_view> arguments) { return parse_balance_options(arguments); }

TEST(BalanceOptions, ReadsEveryOptionAndDefaultsToTheTargetsRun) {
    const auto defaults = parse({});
    ASSERT_TRUE(defaults.ok());
    EXPECT_EQ(defaults.value().rules, RuleSet::escalation);
    EXPECT_EQ(defaults.value().pace, Pace::standard);
    EXPECT_EQ(defaults.value().seeds, 24u);
    EXPECT_EQ(defaults.value().hours, 4u);

    // Every value option is given a value other than its default, so a field the parser failed to
    // set would still show its default and fail.
    const auto given = parse({"--rules", "classic", "--pace", "calm", "--seeds", "3", "--first-seed", "9", "--hours", "1"});
    ASSERT_TRUE(given.ok()) << given.error();
    EXPECT_EQ(given.value().rules, RuleSet::classic);
    EXPECT_EQ(given.value().pace, Pace::calm);
    EXPECT_EQ(given.value().seeds, 3u);
    EXPECT_EQ(given.value().first_seed, 9u);
    EXPECT_EQ(given.value().hours, 1u);
}

TEST(BalanceOptions, RefusesBadInputWithOneLineNamingIt) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--verbose"}, "Unknown option: --verbose"},
        {{"--seeds"}, "--seeds needs a value"},
        {{"--seeds", "0"}, "--seeds needs a whole number from 1 to 1000, not \"0\""},
        {{"--hours", "1.5"}, "--hours needs a whole number from 1 to 48, not \"1.5\""},
        {{"--hours", "49"}, "--hours needs a whole number from 1 to 48, not \"49\""},
        {{"--rules", "chaos"}, "Unknown rule set \"chaos\": use classic or escalation."},
        {{"--pace", "fast"}, "Unknown pace \"fast\": use standard or calm."},
        {{"--first-seed", "18446744073709551615", "--seeds", "2"},
         "--first-seed 18446744073709551615 leaves no room for 2 seeds"},
    };
    for (const auto& c : cases) {
        const auto parsed = parse(c.arguments);
        // Stops at the first case that parses, printing the message that was expected.
        ASSERT_FALSE(parsed.ok()) << c.error;
        EXPECT_EQ(parsed.error(), c.error);
    }
}

}  // namespace
}  // namespace vantorr::balance
