#pragma once
// One scripted player over one run: the world started from the run's
// settings, the player looking at the defender view after every clock step
// and acting through the operator's actions, and what the run came to.

#include <optional>

#include "players.hpp"
#include "run_settings.hpp"

namespace vantorr::balance {

struct RunRecord {
    u64 seconds = 0;
    u64 campaigns = 0;
    u64 campaigns_data_free = 0;
    u64 data_lost_mb = 0;
    // When an attacker first held a foothold on a host of the rack.
    std::optional<u64> first_access;
    i64 starting_cash = 0;  // millionths of a dollar, as the world keeps it
    i64 final_cash = 0;
    // Accepted actions that cost money, downtime or revenue (see is_costly).
    u64 costly_decisions = 0;
    // The run ended with every server offline and no action the core would
    // accept that could bring one back.
    bool locked = false;
    bool operator==(const RunRecord&) const = default;
};

// Buying, patching, isolating, restoring, rotating, disabling the account and
// segmenting cost cash or income; deploying, resuming, enabling and blocking
// a source do not.
bool is_costly(Action::Type type);

// Whether no server of the world is online and the core would accept no
// deploy, resume or restore on any of them.
bool is_locked(const World& world);

// One look at the defender view: the player's due wishes applied as the
// operator; true when an action was accepted.
bool act_on_view(const Player& player, World& world, Reflexes& reflexes, RunRecord& record);

// Runs `player` for `seconds` simulated seconds; fails only for settings
// that start no world (a seed of 0).
Result<RunRecord> run_player(const Player& player, const RunSettings& settings, u64 seconds);

}  // namespace vantorr::balance
