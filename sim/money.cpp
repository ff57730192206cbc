/*
 * Money helpers over the world: whole-dollar text, checking and charging cash, and per-server and
 * world-wide per-minute rates built from catalogue service specs.
 */
#include "money.hpp"

#include <string>

#include "catalog.hpp"
#include "escalation.hpp"

namespace vantorr {

std::string dollar_text(i64 dollars, bool plus) {
    // Negated as unsigned: -dollars is undefined for the most negative i64.
    const u64 magnitude = dollars < 0 ? u64{0} - static_cast<u64>(dollars) : static_cast<u64>(dollars);
    std::string text = dollars < 0 ? "-$" : plus ? "+$" : "$";
    text.append(std::to_string(magnitude));
    return text;
}

Status can_spend(const World& world, i64 dollars) {
    // Cash is compared in its own unit, so whole dollars are scaled by kMicrosPerDollar first.
    if (world.cash < dollars * kMicrosPerDollar) return fail("Requires $" + std::to_string(dollars));
    return {};
}

Status spend(World& world, i64 dollars) {
    // The check runs before the deduction, so a short balance leaves cash untouched and the
    // failure from can_spend is passed back as is.
    if (auto enough = can_spend(world, dollars); !enough) return enough;
    world.cash -= dollars * kMicrosPerDollar;
    return {};
}

ServerRate server_rate(const World& world, const Server& server) {
    const ServiceSpec* service = service_spec(server.kind);
    if (!service) return {};
    ServerRate rate;
    if (earns_revenue(world, server)) rate.revenue = service->revenue_per_min;
    // Running cost is charged even when the server earns nothing, so net can go negative: revenue
    // 0 and cost 5 gives -5.
    rate.net = rate.revenue - service->cost_per_min;
    return rate;
}

i64 net_per_min(const World& world) {
    i64 rate = 0;
    for (const auto& server : world.servers) rate += server_rate(world, server).net;
    return rate;
}

}  // namespace vantorr
