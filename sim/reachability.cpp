/*
 * Decides reachability in a fixed order. A known endpoint that is offline blocks first, then any
 * matching deny rule, then the zone rule for outside endpoints, and last segmentation.
 * Segmentation cuts only ssh from the DMZ into the internal zone.
 */
#include "reachability.hpp"

#include "rack.hpp"
#include "zone.hpp"

namespace vantorr {

namespace {

// A rule field matches either the wildcard "*" or the exact text. There is no partial or
// case-insensitive match.
bool matches(const std::string& pattern, std::string_view text) { return pattern == "*" || pattern == text; }

bool denied_by_rule(const Network& network, std::string_view source, std::string_view destination,
                    std::string_view service) {
    // Only deny rules are consulted, and any match denies, so the order of the rules does not
    // change the answer.
    for (const auto& rule : network.rules) {
        if (rule.action == "deny" && matches(rule.source, source) && matches(rule.destination, destination) &&
            matches(rule.service, service)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool can_connect(const World& world, std::string_view source, std::string_view destination,
                 std::string_view service) {
    const Server* from = find_server(world, source);
    const Server* to = find_server(world, destination);
    // An endpoint that is not a server id has no online state, so these checks skip it.
    if (from && !is_online(*from, world.tick)) return false;
    if (to && !is_online(*to, world.tick)) return false;
    if (denied_by_rule(world.network, source, destination, service)) return false;
    if (!to) return true;                  // toward an outside address
    if (!from) return in_zone(*to, Zone::dmz);  // outside endpoints reach only the DMZ
    // With segmentation on, a DMZ server reaching an internal server over ssh is refused, while
    // the same pair over any other service passes.
    const bool crosses_segment = in_zone(*from, Zone::dmz) && in_zone(*to, Zone::internal) && service == "ssh";
    return !(world.network.segmented && crosses_segment);
}

}  // namespace vantorr
