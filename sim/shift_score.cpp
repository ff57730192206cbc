#include "shift_score.hpp"

#include <array>
#include <map>
#include <string_view>

#include "assessment.hpp"
#include "journal.hpp"

namespace vantorr {

namespace {

// What the score counts, gathered once from the world.
struct Tally {
    i64 dollars_gained = 0;
    u64 data_lost_mb = 0;
    std::map<char, u64> grades;
    bool campaign_running = false;
};

// Points per grade: a clean A is worth more than a few minutes of income,
// an F costs about one.
constexpr std::array<i64, 5> kGradePoints{100, 60, 20, 0, -40};

// The score's one table. A row's points and its reason come from the tally;
// the rates are in the reasons, so a player reads why, not only how much.
struct ScoreRule {
    std::string_view label;
    ScoreRow (*row)(const Tally&, std::string_view label);
};

std::string dollars(i64 value) { return (value < 0 ? "-$" : "$") + std::to_string(value < 0 ? -value : value); }

constexpr std::array<ScoreRule, 4> kScoreTable{
    ScoreRule{"Cash gained",
              [](const Tally& t, std::string_view label) {
                  return ScoreRow{std::string(label), t.dollars_gained,
                                  dollars(t.dollars_gained) + " since the shift began: 1 point a dollar."};
              }},
    ScoreRule{"Data lost",
              [](const Tally& t, std::string_view label) {
                  return ScoreRow{std::string(label), -5 * static_cast<i64>(t.data_lost_mb),
                                  std::to_string(t.data_lost_mb) + " MB left the network: 5 points lost a megabyte."};
              }},
    ScoreRule{"Incidents",
              [](const Tally& t, std::string_view label) {
                  i64 points = 0;
                  std::string counted;
                  for (std::size_t i = 0; i < kGrades.size(); ++i) {
                      const auto found = t.grades.find(kGrades[i]);
                      if (found == t.grades.end()) continue;
                      points += kGradePoints[i] * static_cast<i64>(found->second);
                      if (!counted.empty()) counted += ", ";
                      counted += std::to_string(found->second) + " " + std::string(1, kGrades[i]);
                  }
                  if (counted.empty()) counted = "no incident closed";
                  return ScoreRow{std::string(label), points,
                                  counted + ": 100 points an A, 60 a B, 20 a C, none a D, 40 lost an F."};
              }},
    ScoreRule{"Campaign at the end",
              [](const Tally& t, std::string_view label) {
                  return t.campaign_running
                             ? ScoreRow{std::string(label), -50, "A campaign was still running: 50 points lost."}
                             : ScoreRow{std::string(label), 0, "No campaign was running."};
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
        if (!grade.empty()) tally.grades[grade[0]] += 1;
        if (score.best_grade.empty() || kGrades.find(grade) < kGrades.find(score.best_grade)) score.best_grade = grade;
    }
    if (world.campaign) {
        tally.data_lost_mb += world.campaign->data_lost_mb;
        tally.campaign_running = true;
    }
    score.data_lost_mb = tally.data_lost_mb;
    for (const auto& rule : kScoreTable) {
        score.rows.push_back(rule.row(tally, rule.label));
        score.total += score.rows.back().points;
    }
    return score;
}

}  // namespace vantorr
