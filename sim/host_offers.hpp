#pragma once
// Which host actions the console offers on each server right now, worked out
// by the actions' own checks (actions.hpp) so that the console never keeps a
// second copy of a rule about cash, isolation or maintenance.

#include <string>
#include <vector>

#include "model.hpp"

namespace vantorr {

struct HostOffer {
    std::string host;
    // The action types ("deploy", "isolate", "resume", "patch", "restore")
    // whose checks pass on this host now, in that order.
    std::vector<std::string> actions;
    bool operator==(const HostOffer&) const = default;
};

// One entry per server, in the rack's order.
std::vector<HostOffer> host_offers(const World& world);

}  // namespace vantorr
