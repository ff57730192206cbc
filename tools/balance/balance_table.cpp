/*
 * Reduces each player's run records to the table's figures and judges the balance targets against
 * them. Per-player helpers compute one figure each from a PlayerRuns. Each target function finds
 * its role's player with with_role, computes one figure and compares it to a fixed threshold.
 * judge_targets returns those verdicts in a fixed order that the tests read by position. All text
 * goes through printed, which formats into a 160-byte buffer.
 */
#include "balance_table.hpp"

#include <algorithm>
#include <cstdio>

namespace vantorr::balance {

namespace {

// First-access ticks are compared against this as seconds: an access at tick 3600 is still in the
// first hour, one at 3601 is not.
constexpr u64 kHour = 3600;
constexpr u64 kFiveMinutes = 300;

// ---- figures of one player's runs --------------------------------------------

std::size_t seeds_with_data_lost(const PlayerRuns& player) {
    return static_cast<std::size_t>(std::count_if(player.runs.begin(), player.runs.end(),
                                                  [](const RunRecord& run) { return run.data_lost_mb > 0; }));
}

// Over every campaign of every run; a player no campaign met is all data-free.
double campaigns_data_free_percent(const PlayerRuns& player) {
    u64 campaigns = 0, free = 0;
    for (const auto& run : player.runs) {
        campaigns += run.campaigns;
        free += run.campaigns_data_free;
    }
    // With no campaigns the share is 100 rather than a division by zero, so a player no attacker
    // reached passes the data-free targets; 30 free of 40 gives 75.0.
    return campaigns == 0 ? 100.0 : 100.0 * static_cast<double>(free) / static_cast<double>(campaigns);
}

double percent_of_runs(const PlayerRuns& player, bool (*counts)(const RunRecord&)) {
    // An empty run list gives 0, so any target read through this misses.
    if (player.runs.empty()) return 0.0;
    const auto n = std::count_if(player.runs.begin(), player.runs.end(), counts);
    return 100.0 * static_cast<double>(n) / static_cast<double>(player.runs.size());
}

bool access_in_first_hour(const RunRecord& run) { return run.first_access && *run.first_access <= kHour; }
bool lost_no_data(const RunRecord& run) { return run.data_lost_mb == 0; }

// The lower middle of an even count, so the median is always a run's figure.
template <class T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    // With 4 values the index is (4 - 1) / 2 = 1, the second smallest; with 3 it is also 1, the
    // true middle.
    return values[(values.size() - 1) / 2];
}

// Runs that never saw an access count as later than any that did.
std::optional<u64> median_first_access(const PlayerRuns& player) {
    std::vector<u64> times;
    // A run with no access becomes UINT64_MAX, which sorts after every real tick: {90, never, 30}
    // sorts to {30, 90, never}, and its middle is 90.
    for (const auto& run : player.runs) times.push_back(run.first_access.value_or(UINT64_MAX));
    const u64 middle = median(times);
    // More than half the runs below the middle saw no access, so the figure is shown as "never".
    if (middle == UINT64_MAX) return std::nullopt;
    return middle;
}

double costly_per_five_minutes(const RunRecord& run) {
    if (run.seconds == 0) return 0.0;
    // 12 costly decisions over 3600 seconds give 12 * 300 / 3600 = 1.00; a run of zero seconds
    // counts as 0 rather than dividing by zero.
    return static_cast<double>(run.costly_decisions) * kFiveMinutes / static_cast<double>(run.seconds);
}

double mean_costly_per_five_minutes(const PlayerRuns& player) {
    double sum = 0;
    // Averages the per-run rates, so each run weighs the same whatever its length.
    for (const auto& run : player.runs) sum += costly_per_five_minutes(run);
    return player.runs.empty() ? 0.0 : sum / static_cast<double>(player.runs.size());
}

// ---- text ----------------------------------------------------------------------

std::string printed(const char* format, auto... values) {
    char text[160];
    // snprintf truncates output longer than the buffer, so an overlong figure is cut short rather
    // than written past the end.
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Integer division truncates toward zero, so a fraction of a dollar is dropped on either side of
// zero.
std::string dollars(i64 micros) { return printed("%lld", static_cast<long long>(micros / kMicrosPerDollar)); }

std::string clock_text(std::optional<u64> tick) {
    if (!tick) return "never";
    // Minutes and two-digit seconds: a tick of 90 prints "1:30".
    return printed("%llu:%02llu", static_cast<unsigned long long>(*tick / 60),
                   static_cast<unsigned long long>(*tick % 60));
}

const PlayerRuns* with_role(const std::vector<PlayerRuns>& table, PlayerRole role) {
    for (const auto& player : table) {
        // A player of the role with no runs is passed over, so a later player of the same role can
        // still serve.
        if (player.role == role && !player.runs.empty()) return &player;
    }
    return nullptr;
}

// A target whose player is absent is missed, and its text says why.
TargetLine missing(std::string what) { return {what + ": no runs of such a player", false}; }

// ---- targets ---------------------------------------------------------------------

TargetLine opening_gets_breached(const std::vector<PlayerRuns>& table) {
    const std::string what = "fixed opening gains access within the first hour on >= 90% of seeds";
    const PlayerRuns* opening = with_role(table, PlayerRole::Opening);
    if (!opening) return missing(what);
    const double share = percent_of_runs(*opening, access_in_first_hour);
    // The comparison is inclusive: 9 breached seeds of 10 give exactly 90 and pass.
    return {what + printed(" (%.0f%%)", share), share >= 90.0};
}

TargetLine attentive_keeps_data(const std::vector<PlayerRuns>& table) {
    const std::string what = "attentive loses no data on >= 90% of seeds";
    const PlayerRuns* attentive = with_role(table, PlayerRole::Attentive);
    if (!attentive) return missing(what);
    const double share = percent_of_runs(*attentive, lost_no_data);
    return {what + printed(" (%.0f%%)", share), share >= 90.0};
}

TargetLine attentive_richest(const std::vector<PlayerRuns>& table) {
    const std::string what = "attentive ends richer than every shortcut on every seed";
    const PlayerRuns* attentive = with_role(table, PlayerRole::Attentive);
    if (!attentive) return missing(what);
    std::size_t beaten = 0, compared = 0;
    std::string losses;
    for (const auto& shortcut : table) {
        if (shortcut.role != PlayerRole::Shortcut) continue;
        // Run i of each shortcut is compared with run i of attentive, which PlayerRuns holds to be
        // the same seed; a shortcut with more runs than attentive fails the whole target at once.
        for (std::size_t i = 0; i < shortcut.runs.size(); ++i) {
            if (i >= attentive->runs.size()) {
                losses = " (a shortcut has more seeds than attentive)";
                return {what + losses, false};
            }
            ++compared;
            // Strictly greater, so a tie on a seed counts as a loss.
            if (attentive->runs[i].final_cash > shortcut.runs[i].final_cash) {
                ++beaten;
            } else if (losses.size() < 120) {
                // Seeds are named from 1: run index 5 prints "seed #6".
                losses += printed("; %s on seed #%zu", shortcut.name.c_str(), i + 1);
            }
        }
    }
    // With no shortcut compared the target is missed rather than passing on nothing.
    if (compared == 0) return {what + " (no shortcut ran)", false};
    return {what + printed(" (%zu of %zu)", beaten, compared) + losses, beaten == compared};
}

TargetLine attentive_busy(const std::vector<PlayerRuns>& table) {
    const std::string what = "attentive makes >= 1 costly decision per 5 minutes";
    const PlayerRuns* attentive = with_role(table, PlayerRole::Attentive);
    if (!attentive) return missing(what);
    const double rate = mean_costly_per_five_minutes(*attentive);
    // The mean rate must reach 1.0 inclusive; 12 costly decisions in every one-hour run give
    // exactly 1.00.
    return {what + printed(" (%.2f)", rate), rate >= 1.0};
}

TargetLine slow_mostly_safe(const std::vector<PlayerRuns>& table) {
    const std::string what = "slow keeps >= 75% of campaigns data-free";
    const PlayerRuns* slow = with_role(table, PlayerRole::Slow);
    if (!slow) return missing(what);
    const double share = campaigns_data_free_percent(*slow);
    return {what + printed(" (%.1f%%)", share), share >= 75.0};
}

// A docked player who looks every few minutes can hold: it gets more room at
// the calm pace, which is made for it.
TargetLine glancer_mostly_safe(const std::vector<PlayerRuns>& table, Pace pace) {
    // At the calm pace the floor rises to 80; at any other pace it is 60.
    const double floor = pace == Pace::calm ? 80.0 : 60.0;
    const std::string what = printed("glancer keeps >= %.0f%% of campaigns data-free", floor);
    const PlayerRuns* glancer = with_role(table, PlayerRole::Glancer);
    if (!glancer) return missing(what);
    const double share = campaigns_data_free_percent(*glancer);
    return {what + printed(" (%.1f%%)", share), share >= floor};
}

// Strictly greater, so ending level with the starting cash is no gain.
bool ends_richer(const RunRecord& run) { return run.final_cash > run.starting_cash; }

TargetLine glancer_gains_at_calm(const std::vector<PlayerRuns>& table) {
    const std::string what = "glancer ends with more cash than it started on >= 90% of seeds";
    const PlayerRuns* glancer = with_role(table, PlayerRole::Glancer);
    if (!glancer) return missing(what);
    const double share = percent_of_runs(*glancer, ends_richer);
    return {what + printed(" (%.1f%%)", share), share >= 90.0};
}

TargetLine nobody_locked(const std::vector<PlayerRuns>& table) {
    std::size_t locked = 0, runs = 0;
    // Counts the runs of every player whatever its role, so a lock in any run misses this target.
    for (const auto& player : table) {
        for (const auto& run : player.runs) {
            locked += run.locked;
            ++runs;
        }
    }
    return {printed("no run ends locked (%zu of %zu)", locked, runs), locked == 0};
}

}  // namespace

// The order is fixed: indices 0 to 5 as listed, then the calm-only cash target at 6, then the lock
// target at 6 at the standard pace or 7 at calm.
std::vector<TargetLine> judge_targets(const std::vector<PlayerRuns>& table, Pace pace) {
    std::vector<TargetLine> targets{opening_gets_breached(table), attentive_keeps_data(table),
                                    attentive_richest(table),     attentive_busy(table),
                                    slow_mostly_safe(table),      glancer_mostly_safe(table, pace)};
    if (pace == Pace::calm) targets.push_back(glancer_gains_at_calm(table));
    targets.push_back(nobody_locked(table));
    return targets;
}

std::string format_table(const std::vector<PlayerRuns>& table) {
    // Each column width in the header matches its field in the row format below.
    std::string out = printed("%-24s %10s %9s %13s %10s %10s %9s %10s\n", "player", "data lost", "free %",
                              "1st access", "in 1st h", "cash med", "cash min", "costly/5m");
    for (const auto& player : table) {
        // A player without runs gets a short note instead of a row, because median and min_element
        // need at least one value.
        if (player.runs.empty()) {
            out += printed("%-24s no runs\n", player.name.c_str());
            continue;
        }
        std::vector<i64> cash;
        for (const auto& run : player.runs) cash.push_back(run.final_cash);
        const std::string lost = printed("%zu/%zu", seeds_with_data_lost(player), player.runs.size());
        // Percent columns are one narrower than their header, so with the percent sign they line
        // up.
        out += printed("%-24s %10s %8.1f%% %13s %9.0f%% %10s %9s %10.2f\n", player.name.c_str(), lost.c_str(),
                       campaigns_data_free_percent(player), clock_text(median_first_access(player)).c_str(),
                       percent_of_runs(player, access_in_first_hour), dollars(median(cash)).c_str(),
                       dollars(*std::min_element(cash.begin(), cash.end())).c_str(),
                       mean_costly_per_five_minutes(player));
    }
    return out;
}

std::string format_targets(const std::vector<TargetLine>& targets) {
    std::string out;
    // Both prefixes are eight characters wide, so the target texts line up.
    for (const auto& target : targets) out += (target.met ? "met     " : "MISSED  ") + target.text + "\n";
    return out;
}

}  // namespace vantorr::balance
