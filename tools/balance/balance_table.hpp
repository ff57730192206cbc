#pragma once
// The balance table: each player's runs summed up, one row per player, and
// one line per balance target saying whether the runs meet it.

#include <string>
#include <vector>

#include "balance_run.hpp"

namespace vantorr::balance {

// One player's runs, the i-th run of every player on the same seed.
struct PlayerRuns {
    std::string name;
    PlayerRole role = PlayerRole::Baseline;
    std::vector<RunRecord> runs;
};

struct TargetLine {
    std::string text;  // the target and the figure it was judged on
    bool met = false;
};

// The targets a run set is held to; a role with no player, or no runs,
// misses every target that reads it.
// The glancer's targets depend on the pace the runs kept.
std::vector<TargetLine> judge_targets(const std::vector<PlayerRuns>& table, Pace pace);

// The table as fixed-width text, the targets' lines under it.
std::string format_table(const std::vector<PlayerRuns>& table);
std::string format_targets(const std::vector<TargetLine>& targets);

}  // namespace vantorr::balance
