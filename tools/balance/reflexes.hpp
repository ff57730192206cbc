#pragma once
// How fast a scripted player acts on what it wants: each wish waits a
// reaction time drawn when the player first notices it, and is dropped when
// the reason for it goes away before then. A player that takes 20-40 s to
// react therefore never acts on a blink it could not have noticed in time.

#include <map>
#include <string>
#include <vector>

#include "actions.hpp"
#include "model.hpp"

namespace vantorr::balance {

// One thing a player wants done, named so that the same wish on two looks
// at the view is recognised as one (e.g. "patch WEB-01", "rotate after #14").
struct Wish {
    std::string key;
    Action action;
    bool operator==(const Wish&) const = default;
};

// Inclusive bounds of a reaction, in simulated seconds.
struct ReactionTime {
    u64 fastest = 0;
    u64 slowest = 0;
};

class Reflexes {
public:
    // `seed` drives only the reaction draws, never the world's own generator,
    // so a player's speed cannot shift the world's dice.
    Reflexes(ReactionTime reaction, u64 seed);

    // Takes the wishes of one look at the view at `tick` and answers the
    // ones whose reaction time is over, in the order they were wished.
    std::vector<Wish> due(const std::vector<Wish>& wishes, u64 tick);

    // The action of a due wish was accepted: it is not redone while the wish
    // stays; a refused one is tried again at the next look.
    void done(const std::string& key);

private:
    struct Noticed {
        u64 act_at = 0;
        bool done = false;
    };
    u64 draw_delay();

    ReactionTime reaction_;
    u64 state_;
    std::map<std::string, Noticed> noticed_;
};

}  // namespace vantorr::balance
