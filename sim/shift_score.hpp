#pragma once
// The score of a run started from a code: one table of rows, each with its
// points and the reason in words, so the shift card, the run card and the
// records all show the same figure made the same way.

#include <string>
#include <vector>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

struct ScoreRow {
    std::string label;   // "Cash gained"
    i64 points = 0;
    std::string reason;  // the figure and the rate that made the points
    bool operator==(const ScoreRow&) const = default;
};

struct ShiftScore {
    i64 cash_gained = 0;  // millionths of a dollar, since the code's first world
    u64 data_lost_mb = 0;
    std::vector<std::string> grades;  // one letter per incident report, oldest first
    std::string best_grade;           // "" before the first report
    std::vector<ScoreRow> rows;
    i64 total = 0;
    bool operator==(const ShiftScore&) const = default;
};

// The score of a world that keeps a journal; fails with one line for any
// other world or a journal whose code does not read.
Result<ShiftScore> score_shift(const World& world);

}  // namespace vantorr
