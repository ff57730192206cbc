/*
 * Decides whether a campaign still holds, is paused, or is contained, judging from the rack, the
 * user's credentials and the campaign's footholds.
 */
#include "containment.hpp"

#include "rack.hpp"
#include "reachability.hpp"

namespace vantorr {

std::string_view perimeter_service(const AttackCampaign& campaign) {
    return campaign.kind == CampaignKind::WebCompromise ? "https" : "ssh";
}

bool perimeter_open(const World& world, const AttackCampaign& campaign) {
    return can_connect(world, campaign.source_ip, campaign.target, perimeter_service(campaign));
}

bool is_usable(const World& world, const Access& foothold) {
    const Server* host = find_server(world, foothold.host);
    return host && is_online(*host, world.tick) && is_live(foothold, world.user);
}

// With no foothold yet, the clock step always answers Holds and the review asks the perimeter.
// Otherwise any live foothold on an online host gives Holds at once. For example, a single dead
// foothold on a host that is in maintenance and not isolated gives Paused to the review, but
// Contained to the clock step, which skips dead footholds.
Containment check_containment(const World& world, const AttackCampaign& campaign, ContainmentCheck check) {
    if (campaign.affected_hosts.empty()) {
        if (check == ContainmentCheck::ClockStep) return Containment::Holds;
        return perimeter_open(world, campaign) ? Containment::Holds : Containment::Contained;
    }
    const bool dead_footholds_count = check == ContainmentCheck::ActionReview;
    bool held_in_maintenance = false;
    for (const auto& foothold : campaign.current_access) {
        const bool live = is_live(foothold, world.user);
        if (!live && !dead_footholds_count) continue;  // spares the clock step's every tick a lookup
        const Server* host = find_server(world, foothold.host);
        // A foothold on a server no longer in the rack keeps nothing.
        if (!host) continue;
        if (live && is_online(*host, world.tick)) return Containment::Holds;  // usable (is_usable)
        const bool being_worked_on = !host->isolated && in_maintenance(*host, world.tick);
        if (being_worked_on && (dead_footholds_count || live)) held_in_maintenance = true;
    }
    return held_in_maintenance ? Containment::Paused : Containment::Contained;
}

}  // namespace vantorr
