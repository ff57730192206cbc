/*
 * Checks the parsing of rule set, pace and seed text, and new_run_world, which builds a world from
 * settings and returns either that world or an error.
 */
#include <gtest/gtest.h>

#include "json_write.hpp"
#include "run_settings.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

TEST(RunSettings, ClassicWithTheDefaultSeedIsTheStartingWorld) {
    // The default settings must give a world identical to starting_world, its seed of 42 included,
    // compared through the JSON of both worlds.
    const Result<World> world = new_run_world(RunSettings{});
    ASSERT_TRUE(world.ok()) << world.error();
    EXPECT_EQ(world_to_json(world.value()), world_to_json(starting_world()));
}

TEST(RunSettings, NamesReadBackAndUnknownOnesAreRefusedInOneLine) {
    for (RuleSet rules : {RuleSet::classic, RuleSet::escalation}) {
        const Result<RuleSet> read = parse_rule_set(rule_set_name(rules));
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value(), rules);
    }
    for (Pace pace : {Pace::standard, Pace::calm}) {
        const Result<Pace> read = parse_pace(pace_name(pace));
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value(), pace);
    }
    // Names are matched exactly, so a capitalised rule set is refused, and the message lists the
    // accepted names.
    EXPECT_EQ(parse_rule_set("Classic").error(), "Unknown rule set \"Classic\": use classic or escalation.");
    EXPECT_EQ(parse_pace("fast").error(), "Unknown pace \"fast\": use standard or calm.");
}

TEST(RunSettings, SeedsAreWholeNumbersFromOne) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {{"1", true}, {"18446744073709551615", true}, {"0", false},
                 {"18446744073709551616", false}, {"-3", false}, {"12x", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(parse_run_seed(c.text).ok(), c.accepted) << c.text;
    }
    // Seed 0 is refused by new_run_world as well as by parse_run_seed; 18446744073709551616 is
    // refused because it is one past the u64 maximum.
    EXPECT_FALSE(new_run_world(RunSettings{RuleSet::classic, Pace::standard, 0}).ok());
    EXPECT_EQ(new_run_world(RunSettings{RuleSet::classic, Pace::standard, 7}).value().seed, 7u);
}

}  // namespace
}  // namespace vantorr
