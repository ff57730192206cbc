/*
 * Tests the target verdicts at their exact thresholds and the text of a table row. A fixture table
 * meets every target by the smallest margin allowed. Each case then changes one run just enough to
 * miss one target, and checks the verdicts by position against judge_targets' fixed order.
 */
#include "balance_table.hpp"

#include <gtest/gtest.h>

namespace vantorr::balance {
namespace {

constexpr u64 kRunSeconds = 3600;

// The defaults give a one-hour run with 4 campaigns all free of data loss, 12 costly decisions
// (one per 5 minutes) and $160 of starting cash.
RunRecord run(i64 cash_dollars, u64 lost_mb = 0, std::optional<u64> first_access = std::nullopt,
              u64 costly = 12, u64 campaigns = 4, u64 data_free = 4) {
    RunRecord record;
    record.seconds = kRunSeconds;
    record.campaigns = campaigns;
    record.campaigns_data_free = data_free;
    record.data_lost_mb = lost_mb;
    record.first_access = first_access;
    record.starting_cash = 160 * kMicrosPerDollar;
    record.final_cash = cash_dollars * kMicrosPerDollar;
    record.costly_decisions = costly;
    return record;
}

// Ten seeds on which every target is met, each by the smallest margin the
// target allows; each test below breaks one.
std::vector<PlayerRuns> passing_table() {
    // The players' order matters: tests reach them as t[0] to t[4], that is opening, attentive,
    // slow, shortcut and glancer.
    PlayerRuns opening{"fixed opening", PlayerRole::Opening, {}};
    PlayerRuns attentive{"attentive", PlayerRole::Attentive, {}};
    PlayerRuns slow{"slow", PlayerRole::Slow, {}};
    PlayerRuns shortcut{"shortcut", PlayerRole::Shortcut, {}};
    PlayerRuns glancer{"glancer", PlayerRole::Glancer, {}};
    for (int seed = 0; seed < 10; ++seed) {
        // Seed 0 is never accessed and the other nine at exactly 3600, the last tick still in the
        // hour, giving 90%.
        opening.runs.push_back(run(100, 0, seed == 0 ? std::nullopt : std::optional<u64>(3600)));
        // 9 of 10 seeds without loss; 12 costly decisions an hour is one per 5 minutes.
        attentive.runs.push_back(run(500, seed == 0 ? 24 : 0));
        // 30 of 40 campaigns data-free: exactly 75 %.
        slow.runs.push_back(run(300, 24, std::nullopt, 12, 4, 3));
        // One dollar under attentive's 500 on every seed, the least that keeps attentive strictly
        // richer.
        shortcut.runs.push_back(run(499));
        // 24 of 40 campaigns data-free: exactly 60 %.
        glancer.runs.push_back(run(161, 24, std::nullopt, 12, 4, seed < 4 ? 3 : 2));
    }
    return {opening, attentive, slow, shortcut, glancer};
}

// At the calm pace the glancer is held to 80 % data-free (32 of 40) and to
// gaining cash on 90 % of seeds (9 of 10).
std::vector<PlayerRuns> passing_calm_table() {
    auto table = passing_table();
    // Index 4 is the glancer.
    auto& glancer = table[4].runs;
    for (std::size_t seed = 0; seed < glancer.size(); ++seed) {
        // 4 seeds at 2 of 4 plus 6 seeds at 4 of 4 make 8 + 24 = 32 of 40, exactly 80%.
        glancer[seed].campaigns_data_free = seed < 4 ? 2 : 4;
        // Seed 0 ends level with the $160 start, which is no gain, leaving 9 of 10 richer.
        glancer[seed].final_cash = (seed == 0 ? 160 : 161) * kMicrosPerDollar;
    }
    return table;
}

std::vector<bool> verdicts(const std::vector<PlayerRuns>& table, Pace pace = Pace::standard) {
    std::vector<bool> met;
    for (const auto& target : judge_targets(table, pace)) met.push_back(target.met);
    return met;
}

// The calm pace adds the glancer's cash target to the seven judged at every pace.
constexpr std::size_t kStandardTargets = 7;
constexpr std::size_t kCalmTargets = 8;

TEST(BalanceTargets, AreMetAtTheirExactThresholds) {
    EXPECT_EQ(verdicts(passing_table()), std::vector<bool>(kStandardTargets, true))
        << format_targets(judge_targets(passing_table(), Pace::standard));
    EXPECT_EQ(verdicts(passing_calm_table(), Pace::calm), std::vector<bool>(kCalmTargets, true))
        << format_targets(judge_targets(passing_calm_table(), Pace::calm));
}

TEST(BalanceTargets, TheGlancerAtCalmMissesJustPastItsThresholds) {
    struct Case {
        const char* why;
        void (*break_it)(std::vector<PlayerRuns>&);
        std::size_t target;
    };
    const Case cases[] = {
        {"one more campaign with loss takes the glancer under 80 %",
         [](auto& t) { t[4].runs[5].campaigns_data_free = 3; }, 5},
        {"ending level with the start is no gain", [](auto& t) { t[4].runs[5].final_cash = 160 * kMicrosPerDollar; }, 6},
        {"one locked run", [](auto& t) { t[4].runs[5].locked = true; }, 7},
    };
    for (const auto& c : cases) {
        auto table = passing_calm_table();
        c.break_it(table);
        auto expected = std::vector<bool>(kCalmTargets, true);
        expected[c.target] = false;
        EXPECT_EQ(verdicts(table, Pace::calm), expected) << c.why << "\n" << format_targets(judge_targets(table, Pace::calm));
    }
}

TEST(BalanceTargets, EachMissesJustPastItsThreshold) {
    struct Case {
        const char* why;
        void (*break_it)(std::vector<PlayerRuns>&);
        std::size_t target;
    };
    const Case cases[] = {
        {"an opening breached at 1:00:01 is not breached in the first hour",
         [](auto& t) { t[0].runs[1].first_access = 3601; }, 0},
        {"a second seed with loss leaves attentive at 80 %", [](auto& t) { t[1].runs[1].data_lost_mb = 1; }, 1},
        {"a tie with a shortcut on one seed is not richer", [](auto& t) { t[3].runs[7].final_cash = t[1].runs[7].final_cash; },
         2},
        {"11 costly decisions in an hour is under one per 5 minutes",
         [](auto& t) { t[1].runs[4].costly_decisions = 11; }, 3},
        {"one more campaign with loss takes slow under 75 %", [](auto& t) { t[2].runs[2].campaigns_data_free = 2; }, 4},
        {"one more campaign with loss takes the glancer under 60 %",
         [](auto& t) { t[4].runs[0].campaigns_data_free = 2; }, 5},
        {"any player's run that ends locked", [](auto& t) { t[0].runs[3].locked = true; }, 6},
    };
    for (const auto& c : cases) {
        auto table = passing_table();
        c.break_it(table);
        auto expected = std::vector<bool>(kStandardTargets, true);
        expected[c.target] = false;
        EXPECT_EQ(verdicts(table), expected) << c.why << "\n" << format_targets(judge_targets(table, Pace::standard));
    }
}

TEST(BalanceTargets, ComparesCashSeedBySeedNotByMedian) {
    auto table = passing_table();
    // The shortcut is poorer on median but richer on one seed.
    table[3].runs[5].final_cash = 10'000 * kMicrosPerDollar;
    const auto targets = judge_targets(table, Pace::standard);
    EXPECT_FALSE(targets[2].met);
    EXPECT_NE(targets[2].text.find("shortcut on seed #6"), std::string::npos) << targets[2].text;
}

TEST(BalanceTargets, APlayerWithoutRunsMissesTheTargetsThatReadIt) {
    auto table = passing_table();
    table[1].runs.clear();
    // Every target that reads attentive misses (indices 1, 2 and 3), while the others still pass.
    EXPECT_EQ(verdicts(table), (std::vector<bool>{true, false, false, false, true, true, true}));
}

TEST(BalanceTable, ShowsEachPlayersFiguresInOneRow) {
    // Costly decisions default to 12 per hour, so each run scores 1.00.
    PlayerRuns player{"attentive", PlayerRole::Attentive, {run(500, 24, 90), run(-20, 0, std::nullopt), run(700, 0, 30)}};
    const std::string text = format_table({player});
    // 1 of 3 seeds lost data; the median first access of {0:30, 1:30, never} is 1:30, two of three in
    // the first hour; median cash 500, least -20; 12 costly decisions an hour.
    EXPECT_NE(text.find("attentive"), std::string::npos);
    EXPECT_NE(text.find("1/3"), std::string::npos) << text;
    EXPECT_NE(text.find("1:30"), std::string::npos) << text;
    // 2 of 3 is 66.67%, printed with no decimals as 67%.
    EXPECT_NE(text.find("67%"), std::string::npos) << text;
    // Median cash sorts {-20, 500, 700} and takes index 1; the spaces around it keep the check
    // from matching inside a wider number.
    EXPECT_NE(text.find(" 500 "), std::string::npos) << text;
    EXPECT_NE(text.find(" -20 "), std::string::npos) << text;
    EXPECT_NE(text.find("1.00"), std::string::npos) << text;
}

}  // namespace
}  // namespace vantorr::balance
