/*
 * Pins down the fixed world that a new run begins from: one deployed web server in the dmz with a
 * clean immutable backup, one startup event, and the opening cash, seed and attack schedule. The
 * second test fixes the complete serialised text, so any change to world_to_json's key order or
 * number formatting shows up here, as does any change to a starting value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json_write.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

TEST(StartingWorld, HasOneDeployedWebServerAndOneStartupEvent) {
    const World world = starting_world();
    ASSERT_EQ(world.servers.size(), 1u);
    const Server& web = world.servers[0];
    EXPECT_EQ(web.id, "WEB-01");
    EXPECT_TRUE(web.deployed);
    EXPECT_EQ(web.zone, "dmz");
    EXPECT_EQ(web.backup, (Backup{0, true, true}));
    ASSERT_EQ(world.events.size(), 1u);
    EXPECT_EQ(world.events[0].id, 1u);
    EXPECT_EQ(world.events[0].event, EventKind::SERVICE_STARTED);
    // Event ids continue from next_event, so after the single startup event with id 1, next_event
    // must be 2.
    EXPECT_EQ(world.next_event, 2u);
    EXPECT_EQ(world.cash, 160'000'000);
    EXPECT_EQ(world.seed, 42u);
    EXPECT_EQ(world.user.allowed_hosts, std::vector<std::string>{"WEB-01"});
}

TEST(StartingWorld, SerialisesToTheExactStartingJson) {
    // Compared as one exact string, so key order and formatting count as much as the values.
    // next_attack_tick 45 is the tick at which the tick tests expect the first campaign to start.
    const std::string expected =
        R"({"identity":{"network_id":"local-network","owner":"local-player","mode":"LocalTraining"},)"
        R"("format_version":1,"tick":0,"cash":160000000,"money_remainder":0,"paused":false,"seed":42,)"
        R"("next_event":2,"next_campaign":1,"next_attack_tick":45,)"
        R"("servers":[{"id":"WEB-01","kind":"web","zone":"dmz","deployed":true,"isolated":false,"patched":false,)"
        R"("maintenance_until":0,"maintenance_kind":null,"backup":{"tick":0,"immutable":true,"clean":true},)"
        R"("traffic":0,"downtime":0,"lost_revenue":0}],)"
        R"("network":{"segmented":false,"rules":[]},)"
        R"("user":{"name":"deploy","enabled":true,"allowed_hosts":["WEB-01"],"credential":{"version":1,"weak":true}},)"
        R"("attackers":[{"id":"packet-rat","name":"Packet Rat","archetype":"Opportunist","skill":2,"stealth":1,"attempts":0},)"
        R"({"id":"grey-market","name":"Grey Market","archetype":"Credential broker","skill":5,"stealth":5,"attempts":0},)"
        R"({"id":"night-shift","name":"Night Shift","archetype":"Patient operator","skill":7,"stealth":8,"attempts":0}],)"
        R"("campaign":null,"footholds":[],)"
        R"("events":[{"id":1,"tick":0,"event":"SERVICE_STARTED","host":"WEB-01","source_ip":"127.0.0.1",)"
        R"("destination":"","user":"system","message":"Web hosting deployed. Clean immutable recovery point created."}],)"
        R"("alerts":[],"reports":[],"detection":{"id":"auth-burst","threshold":5,"window_seconds":60}})";
    EXPECT_EQ(world_to_json(starting_world()), expected);
}

}  // namespace
}  // namespace vantorr
