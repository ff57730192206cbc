/*
 * Builds the rubric's rows once, writing the grading figures into their texts, and finds a row by
 * its rule. The review and the field guide both read the same cached vector.
 */
#include "grading_rules.hpp"

#include <stdexcept>

namespace vantorr {

std::string seconds(u64 value) { return std::to_string(value) + " s"; }

namespace {

// Row order is the order the field guide lists the rules in. Each row gives the letters a rule
// costs and, where one applies, a cap on the best grade. For example, DataLost costs one letter
// and caps the grade at C even when the campaign is contained later.
std::vector<GradingRuleRow> make_rules() {
    using enum GradingRule;
    // The perimeter par appears in two texts, so it is formatted once. It equals the detection
    // par, so both texts read "30 s".
    const std::string perimeter_par = seconds(kPerimeterParSeconds);
    return {
        {StoppedByPosture, 0, std::nullopt,
         "An attempt stopped before any access by a defence already in place when it began (a patch, a rotated "
         "credential, a block) is an A, whether or not an alert came."},
        {StoppedQuickly, 0, std::nullopt,
         "An attempt your response stopped before any access within " + perimeter_par + " of its start is an A."},
        {StoppedSlowly, 1, std::nullopt,
         "A stop before any access that took longer than " + perimeter_par + " costs a letter."},
        {DetectedLate, 1, std::nullopt,
         "Once the attacker is in, an alert later than " + seconds(kDetectParSeconds) + " costs a letter."},
        {NeverDetected, 2, std::nullopt, "No alert at all costs two letters."},
        {ContainedLate, 1, std::nullopt, "Containment later than " + seconds(kContainParSeconds) + " costs a letter."},
        {NotContained, 1, 'D',
         "A campaign still running at its report's close costs a letter, and D is the best grade left."},
        {Spread, 1, std::nullopt, "An attacker who reached more than one host costs a letter."},
        {DataLost, 1, 'C',
         "Data that left the network costs a letter, and C is the best grade left, even when contained later."},
        {LostRevenue, 1, std::nullopt, "Downtime that cost revenue while the campaign ran costs a letter."},
        {NotRestored, 1, std::nullopt,
         "An affected host with no clean restore costs a letter. A restore counts when it starts before the host "
         "serves again, or within " +
             seconds(kRestoreGraceSeconds) + " of the close, so a closed report's grade can still rise."},
    };
}

}  // namespace

// The function-local static is built on the first call and never rebuilt, so every caller gets a
// reference to the same vector for the whole program.
const std::vector<GradingRuleRow>& grading_rules() {
    static const std::vector<GradingRuleRow> rules = make_rules();
    return rules;
}

// A linear scan over the rows, which is enough for one row per GradingRule.
const GradingRuleRow& grading_rule(GradingRule rule) {
    for (const auto& row : grading_rules()) {
        if (row.rule == rule) return row;
    }
    // Reached only if a GradingRule value has no row, which throws std::logic_error instead of
    // returning a dangling reference.
    throw std::logic_error("a grading rule without its row");  // make_rules holds one per rule
}

}  // namespace vantorr
