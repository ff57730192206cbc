/*
 * For each server in rack order, lists the names of the host actions whose own checks in
 * actions.hpp pass right now. No rule about when an action is allowed is repeated here.
 */
#include "host_offers.hpp"

#include <array>

#include "actions.hpp"

namespace vantorr {

namespace {

using Type = Action::Type;

// This order is the order each offer's action list is written in. A type missing from this array
// is never offered, whatever its check would say.
constexpr std::array kHostActions{Type::Deploy, Type::Isolate, Type::Resume, Type::Patch, Type::Restore};

}  // namespace

std::vector<HostOffer> host_offers(const World& world) {
    std::vector<HostOffer> offers;
    offers.reserve(world.servers.size());
    for (const auto& server : world.servers) {
        // Each server gets an entry even when no action passes; its action list is then empty.
        HostOffer offer{server.id, {}};
        for (const Type type : kHostActions) {
            if (offers_host_action(world, server, type)) offer.actions.emplace_back(action_type_name(type));
        }
        offers.push_back(std::move(offer));
    }
    return offers;
}

}  // namespace vantorr
