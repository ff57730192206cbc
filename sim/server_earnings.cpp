/*
 * Builds one earnings entry per server, in the order of world.servers, taking revenue and net from
 * server_rate and the reason from why_starved.
 */
#include "server_earnings.hpp"

#include "escalation.hpp"
#include "money.hpp"

namespace vantorr {

std::vector<ServerEarnings> server_earnings(const World& world) {
    std::vector<ServerEarnings> earnings;
    earnings.reserve(world.servers.size());
    for (const auto& server : world.servers) {
        const ServerRate rate = server_rate(world, server);
        std::optional<std::string> reason;
        // why_starved's answer is copied into an owned string; an empty answer leaves the reason
        // unset.
        if (const auto why = why_starved(world, server)) reason = std::string(*why);
        earnings.push_back(ServerEarnings{server.id, rate.revenue, rate.net, std::move(reason)});
    }
    return earnings;
}

}  // namespace vantorr
