#pragma once
// The rubric of the after-action review: every figure a grade is measured
// against, and one row per rule saying what earns or costs a letter. The
// review charges letters through these rows and the field guide prints
// their texts (through the page's generated contract), so the rules a
// player reads are the rules that grade them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model.hpp"

namespace vantorr {

// ---- The figures, in seconds of simulated time ------------------------------------

// An alert within half a minute of the first step. The quickest kind moves a
// stage every 8 s and the detection rule needs five failed logins, so a
// watchful defender sees the first alert at about 18–20 s; 30 s leaves a
// margin without rewarding a slow look.
inline constexpr u64 kDetectParSeconds = 30;

// Containment within a minute. Initial access comes one stage after
// reconnaissance and the first outbound transfer about six stages in
// (48–72 s for stages of 8–12 s): containing within 60 s beats the first
// transfer of most campaigns.
inline constexpr u64 kContainParSeconds = 60;

// A perimeter stop counts as quick when it lands within the detection par:
// the attacker never got in, and the defender did not wait for the stages
// to run out.
inline constexpr u64 kPerimeterParSeconds = kDetectParSeconds;

// Isolating the last affected host closes the campaign at once, and a
// restore needs the host isolated first, so the restore nearly always comes
// after the close. Two minutes covers isolating, restoring (15 s) and a
// look at the report; a restore started before the host serves again counts
// whenever it comes.
inline constexpr u64 kRestoreGraceSeconds = 120;

// How many of the attack's early events the review lists.
inline constexpr std::size_t kMissedSignalLimit = 5;

// Grades from best to worst; each letter the rules charge moves one down.
inline constexpr std::string_view kGrades = "ABCDF";

// A figure as the review and the field guide write it: "30 s".
std::string seconds(u64 value);

// ---- The rules ------------------------------------------------------------------------

enum class GradingRule {
    StoppedByPosture,   // before any access, by a defence in place at the start
    StoppedQuickly,     // before any access, by a response within the perimeter par
    StoppedSlowly,      // before any access, by a response after the par
    DetectedLate,
    NeverDetected,
    ContainedLate,
    NotContained,
    Spread,             // the attacker reached more than one host
    DataLost,
    LostRevenue,
    NotRestored,
};

struct GradingRuleRow {
    GradingRule rule;
    std::size_t letters = 0;              // what the rule costs; 0 for a rule that earns an A
    std::optional<char> best;             // the best grade left once the rule applies
    std::string text;                     // the rule as the field guide states it, with its figures
};

// In the order the field guide lists them; one row per GradingRule.
const std::vector<GradingRuleRow>& grading_rules();
const GradingRuleRow& grading_rule(GradingRule rule);

}  // namespace vantorr
