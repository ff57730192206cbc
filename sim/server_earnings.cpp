#include "server_earnings.hpp"

#include "catalog.hpp"
#include "escalation.hpp"

namespace vantorr {

std::vector<ServerEarnings> server_earnings(const World& world) {
    std::vector<ServerEarnings> earnings;
    earnings.reserve(world.servers.size());
    for (const auto& server : world.servers) {
        ServerEarnings entry{server.id, 0, 0, std::nullopt};
        // Worlds are checked for unknown kinds when read; without a service
        // a server has nothing to earn or cost.
        if (const ServiceSpec* service = service_spec(server.kind)) {
            if (earns_revenue(world, server)) entry.revenue_per_min = service->revenue_per_min;
            entry.net_per_min = entry.revenue_per_min - service->cost_per_min;
            if (is_online(server, world.tick) && entry.revenue_per_min == 0) {
                if (const auto why = why_starved(world, server)) entry.reason = std::string(*why);
            }
        }
        earnings.push_back(std::move(entry));
    }
    return earnings;
}

}  // namespace vantorr
