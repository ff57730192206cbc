#pragma once
// Which of the actions without a host the console offers right now: the
// shop's purchases and the network's segmentation, worked out by the
// actions' own checks (actions.hpp) so that the console never keeps a second
// copy of a rule about cash or rack room. Rotating, disabling and enabling
// the account and blocking a source have no such rule: the console always
// offers them and the core answers.

#include <string>
#include <vector>

#include "model.hpp"

namespace vantorr {

struct RackOffers {
    // The catalogue kinds whose purchase the core would accept now, in
    // catalogue order.
    std::vector<std::string> buy;
    // Whether the core would segment the network now.
    bool segment = false;
    bool operator==(const RackOffers&) const = default;
};

RackOffers rack_offers(const World& world);

}  // namespace vantorr
