#pragma once
// What each server earns this minute, as the clock books it, and why it
// earns nothing when it is online and still earns nothing.

#include <optional>
#include <string>
#include <vector>

#include "model.hpp"

namespace vantorr {

struct ServerEarnings {
    std::string host;
    // Whole dollars a minute: the revenue it earns now, and that less its
    // running cost.
    i64 revenue_per_min = 0;
    i64 net_per_min = 0;
    // Set only when the server is online and earns nothing.
    std::optional<std::string> reason;
    bool operator==(const ServerEarnings&) const = default;
};

// One entry per server, in the rack's order.
std::vector<ServerEarnings> server_earnings(const World& world);

}  // namespace vantorr
