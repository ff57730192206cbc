#include "shift_score.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "assessment.hpp"
#include "journal.hpp"
#include "money.hpp"

namespace vantorr {

namespace {

// What the score counts, gathered once from the world.
struct Tally {
    i64 dollars_gained = 0;
    u64 data_lost_mb = 0;
    std::vector<std::string> grades;  // the score's own: one letter per report
    bool campaign_running = false;
};

// Points per grade: a clean A is worth more than a few minutes of income,
// an F costs about one.
constexpr std::array<i64, 5> kGradePoints{100, 60, 20, 0, -40};

// A row's points and the reason for them.
struct RowScore {
    i64 points = 0;
    std::string reason;
};

// The score's one table. A row's points and its reason come from the tally;
// the rates are in the reasons, so a player reads why, not only how much.
struct ScoreRule {
    std::string_view label;
    RowScore (*score)(const Tally&);
};

constexpr std::array<ScoreRule, 4> kScoreTable{
    ScoreRule{"Cash gained",
              [](const Tally& t) {
                  return RowScore{t.dollars_gained, dollar_text(t.dollars_gained) + " since the shift began: 1 point a dollar."};
              }},
    ScoreRule{"Data lost",
              [](const Tally& t) {
                  return RowScore{-5 * static_cast<i64>(t.data_lost_mb),
                                  std::to_string(t.data_lost_mb) + " MB left the network: 5 points lost a megabyte."};
              }},
    ScoreRule{"Incidents",
              [](const Tally& t) {
                  i64 points = 0;
                  std::string counted;
                  for (std::size_t i = 0; i < kGrades.size(); ++i) {
                      const auto count = std::count_if(t.grades.begin(), t.grades.end(), [&](const std::string& grade) {
                          return !grade.empty() && grade[0] == kGrades[i];
                      });
                      if (count == 0) continue;
                      points += kGradePoints[i] * count;
                      if (!counted.empty()) counted += ", ";
                      counted += std::to_string(count) + " " + std::string(1, kGrades[i]);
                  }
                  if (counted.empty()) counted = "no incident closed";
                  return RowScore{points, counted + ": 100 points an A, 60 a B, 20 a C, none a D, 40 lost an F."};
              }},
    ScoreRule{"Campaign at the end",
              [](const Tally& t) {
                  return t.campaign_running ? RowScore{-50, "A campaign was still running: 50 points lost."}
                                            : RowScore{0, "No campaign was running."};
              }},
};

}  // namespace

Result<ShiftScore> score_shift(const World& world) {
    if (!world.journal) return fail("This run was not started from a code, so it has no score.");
    auto first = new_code_run_world(world.journal->code);
    if (!first) return fail(first.error());

    ShiftScore score;
    score.cash_gained = world.cash - first.value().cash;
    Tally tally;
    tally.dollars_gained = score.cash_gained / kMicrosPerDollar;
    for (const auto& report : world.reports) {
        tally.data_lost_mb += report.data_lost_mb;
        const std::string grade = review_report(report, world).grade;
        score.grades.push_back(grade);
        if (score.best_grade.empty() || kGrades.find(grade) < kGrades.find(score.best_grade)) score.best_grade = grade;
    }
    if (world.campaign) {
        tally.data_lost_mb += world.campaign->data_lost_mb;
        tally.campaign_running = true;
    }
    score.data_lost_mb = tally.data_lost_mb;
    tally.grades = score.grades;
    for (const auto& rule : kScoreTable) {
        RowScore row = rule.score(tally);
        score.rows.push_back(ScoreRow{std::string(rule.label), row.points, std::move(row.reason)});
        score.total += row.points;
    }
    return score;
}

}  // namespace vantorr
