#pragma once
// The entry of `apply`: the identity gate, the mode rule, and attacker
// decisions that queue a player-driven campaign's next operation.

#include <string>
#include <variant>

#include "actions.hpp"
#include "model.hpp"
#include "result.hpp"

namespace vantorr {

struct Decision {
    struct Defend {
        Action action;
    };
    struct Attack {
        u64 campaign_id = 0;
        AttackOperation operation = AttackOperation::EnumeratePublicService;
    };
    std::string network_id;
    std::variant<Defend, Attack> what;
};

// The identity gate: the network id must be the world's, and for a defender
// the principal must be its owner. "Network or campaign unavailable" otherwise.
Status check_identity(const World& world, const Principal& principal, const std::string& network_id,
                      bool defender);

// Applies a decision; on failure the world is unchanged.
Status apply(World& world, const Principal& principal, const Decision& decision);

}  // namespace vantorr
