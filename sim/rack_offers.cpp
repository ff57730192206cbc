#include "rack_offers.hpp"

#include "actions.hpp"
#include "catalog.hpp"

namespace vantorr {

// Asks offers_rack_action once per catalogue kind with a Buy action and once with a Segment
// action, so the offers follow the core's own check.
RackOffers rack_offers(const World& world) {
    RackOffers offers;
    for (const auto& service : catalog().services) {
        if (offers_rack_action(world, Action{Action::Type::Buy, service.kind})) offers.buy.push_back(service.kind);
    }
    offers.segment = offers_rack_action(world, Action{Action::Type::Segment, {}});
    return offers;
}

}  // namespace vantorr
