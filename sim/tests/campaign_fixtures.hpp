#pragma once
// Worlds and steps shared by the campaign tests: a campaign started and
// ticked to a stage, the attacker's events of the current tick, and a
// campaign that holds two hosts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "campaign.hpp"
#include "enum_names.hpp"
#include "rack.hpp"
#include "rack_fixtures.hpp"
#include "starting_world.hpp"
#include "tick.hpp"

namespace vantorr {

using Prepare = std::function<void(World&)>;
inline void nothing(World&) {}

// The starting world with an online internal database, DB-01, behind WEB-01.
inline World rack_with_database() {
    World world = starting_world();
    add_server(world, "database");
    world.servers.back().deployed = true;
    return world;
}

// A campaign of `kind` started at tick 0 (against WEB-01, the only DMZ server).
inline World with_campaign(std::string_view kind, World world = starting_world()) {
    const Status started = start_campaign(world, kind);
    EXPECT_TRUE(started.ok()) << started;
    return world;
}

// Ticks until the campaign reaches `stage`, which has then just begun; false
// when the campaign ends or stalls first.
[[nodiscard]] inline bool reach_stage(World& world, AttackStage stage) {
    for (int i = 0; i < 500 && world.campaign && world.campaign->stage != stage; ++i) tick(world);
    return world.campaign && world.campaign->stage == stage;
}

// Ticks until the campaign leaves `stage`; returns false if it never does.
inline bool run_past_stage(World& world, AttackStage stage) {
    for (int i = 0; i < 500; ++i) {
        if (!world.campaign || world.campaign->stage != stage) return true;
        tick(world);
    }
    return false;
}

// The events of the current tick, routine traffic left out.
inline std::vector<SecurityEvent> attacker_events_now(const World& world) {
    std::vector<SecurityEvent> found;
    for (const auto& event : world.events) {
        if (event.tick == world.tick && event.user != "visitor") found.push_back(event);
    }
    return found;
}

inline std::string kinds_of(const std::vector<SecurityEvent>& events) {
    std::string text;
    for (const auto& event : events) text += std::string(label(event.event)) + " ";
    return text;
}

inline void block(World& world, std::string source, std::string destination, std::string service,
                  std::string action = "deny") {
    world.network.rules.push_back(
        FirewallRule{std::move(source), std::move(destination), std::move(service), std::move(action)});
}

// A campaign on WEB-01 that moved laterally to DB-01 and has just begun
// Collection: a persistent foothold on WEB-01, a session on DB-01.
inline World campaign_on_two_hosts() {
    World world = with_campaign("brute_force", rack_with_database());
    EXPECT_TRUE(reach_stage(world, AttackStage::Collection));
    if (!world.campaign) return world;
    EXPECT_EQ(world.campaign->current_access,
              (std::vector<Access>{{"WEB-01", "service", true, true}, {"DB-01", "service", true, false}}));
    return world;
}

}  // namespace vantorr
