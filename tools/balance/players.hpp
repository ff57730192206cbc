#pragma once
// The scripted players of the balance table: each one a policy that turns a
// look at the defender view into wishes, and a reaction time. A policy gets
// nothing but the view, so it cannot act on what a player could not see.

#include <span>
#include <string_view>
#include <vector>

#include "reflexes.hpp"
#include "view.hpp"

namespace vantorr::balance {

using Policy = std::vector<Wish> (*)(const WorldView& view);

// How a player is meant to fare, which decides which targets read its row.
enum class PlayerRole { Opening, Attentive, Slow, Baseline, Shortcut, Glancer };

// How often a player looks at the console, in simulated seconds at the
// standard pace (the calm pace stretches it as it stretches the threats).
// A player with no glances watches every second.
struct Glances {
    u64 shortest = 0;
    u64 longest = 0;
    bool watches_always() const { return longest == 0; }
};

struct Player {
    std::string_view name;
    PlayerRole role;
    ReactionTime reaction;
    Policy policy;
    Glances glances{};
};

// Every player, in the order of the table.
std::span<const Player> players();

// The opening a guide would teach: rotate the credential, patch WEB-01 and
// disable the account within the first 15 seconds; nothing after.
inline constexpr u64 kOpeningSeconds = 15;

}  // namespace vantorr::balance
