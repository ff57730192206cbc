#pragma once
// Worlds and steps shared by the tests of the operator's actions: acting as
// the console does, and a campaign that already holds WEB-01.

#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "actions.hpp"
#include "authority.hpp"
#include "campaign.hpp"
#include "rack.hpp"
#include "rack_fixtures.hpp"
#include "starting_world.hpp"

namespace vantorr {

using Prepare = std::function<void(World&)>;

inline constexpr u64 kNever = std::numeric_limits<u64>::max();

// What the console does: a defender decision for the world's own network,
// from the local operator.
inline Status act(World& world, const Action& action) {
    return apply(world, local_operator(), Decision{world.identity.network_id, Decision::Defend{action}});
}

inline void fill_rack(World& world) {
    while (world.servers.size() < kRackCapacity) add_server(world, "storage");
}

inline void start_patch(World& world, std::string_view host) {
    server(world, host).maintenance_until = world.tick + 12;
    server(world, host).maintenance_kind = "patch";
}

inline void start_practice(World& world) {
    if (!start_campaign(world, "brute_force")) throw std::logic_error("fixture campaign did not start");
}

// A brute-force campaign that got in on WEB-01 through the deployment
// identity (a session), and with `persistent` also installed startup
// persistence there. Started at tick 80; the world stands at tick 95.
inline World campaign_with_foothold(bool persistent) {
    World world = starting_world();
    world.tick = 80;
    start_practice(world);
    world.tick = 95;
    AttackCampaign& campaign = *world.campaign;
    campaign.stage = persistent ? AttackStage::Discovery : AttackStage::Execution;
    const Access foothold{"WEB-01", "service", true, persistent};
    campaign.current_access = {foothold};
    campaign.affected_hosts = {"WEB-01"};
    campaign.persistence = persistent;
    world.footholds = {foothold};
    return world;
}

inline Alert open_alert(u64 id, const char* host) {
    return Alert{id, 90, host, "192.0.2.41", "Authentication anomaly", "detail", "warning", false};
}

}  // namespace vantorr
