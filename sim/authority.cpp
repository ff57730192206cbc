/*
 * Checks each decision from a principal against the world's identity, then routes it. Every
 * decision must name the world's network. Defend decisions must also come from the world's owner
 * and go through apply_action, and Pause and Practice are refused in hosted worlds. Attack
 * decisions queue one operation on a campaign controlled by that same player.
 */
#include "authority.hpp"

namespace vantorr {

namespace {

const char* const kUnavailable = "Network or campaign unavailable";

bool is_local_training_only(Action::Type type) {
    return type == Action::Type::Pause || type == Action::Type::Practice;
}

Status defend(World& world, const Principal& principal, const Decision& decision, const Action& action) {
    if (auto gate = check_identity(world, principal, decision.network_id, true); !gate) return gate;
    // A hosted world refuses Pause and Practice before apply_action sees them.
    if (world.identity.mode == WorldMode::Hosted && is_local_training_only(action.type)) {
        return fail("Pause and practice commands are local-training only");
    }
    return apply_action(world, action);
}

// A player-driven attacker queues the operation of the campaign's current stage.
Status attack(World& world, const Principal& principal, const Decision::Attack& attack) {
    AttackCampaign* campaign = world.campaign ? &*world.campaign : nullptr;
    // A missing campaign, another campaign's id, a non-player controller or a different player all
    // give the same kUnavailable text.
    if (!campaign || campaign->id != attack.campaign_id ||
        campaign->controller.kind != CampaignController::Kind::Player ||
        campaign->controller.player_id != principal.player_id) {
        return fail(kUnavailable);
    }
    if (campaign->pending_operation) return fail("An operation is already queued");
    // The operation and the stage are compared by their integer values, so the operation must
    // match the campaign's current stage.
    if (static_cast<int>(attack.operation) != static_cast<int>(campaign->stage)) {
        return fail("Operation is not available at this stage");
    }
    campaign->pending_operation = attack.operation;
    // Queuing an operation also restarts stage_since at the current tick.
    campaign->stage_since = world.tick;
    return {};
}

}  // namespace

// The local operator is the owner of a default-constructed identity.
Principal local_operator() { return Principal{WorldIdentity{}.owner}; }

Status check_identity(const World& world, const Principal& principal, const std::string& network_id,
                      bool defender) {
    if (network_id != world.identity.network_id) return fail(kUnavailable);
    if (defender && principal.player_id != world.identity.owner) return fail(kUnavailable);
    return {};
}

Status apply(World& world, const Principal& principal, const Decision& decision) {
    // Only the network is checked here; the owner check is left to defend, which calls this again
    // with defender set.
    if (auto gate = check_identity(world, principal, decision.network_id, false); !gate) return gate;
    if (const auto* defend_decision = std::get_if<Decision::Defend>(&decision.what)) {
        return defend(world, principal, decision, defend_decision->action);
    }
    return attack(world, principal, std::get<Decision::Attack>(decision.what));
}

}  // namespace vantorr
