/*
 * Unit tests for the starting world and the small world primitives: the exact starting state and
 * its JSON form, per-kind server numbering, catalog lookups, whole-dollar spending, the bounded
 * event log and the seeded generator. Each test builds its own world from starting_world, so no
 * test depends on another's state.
 */
#include <gtest/gtest.h>

#include "catalog.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "event_log.hpp"
#include "generator.hpp"
#include "money.hpp"
#include "rack.hpp"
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
    // Backup fields in the order they are serialised below: tick 0, immutable, clean.
    EXPECT_EQ(web.backup, (Backup{0, true, true}));
    ASSERT_EQ(world.events.size(), 1u);
    EXPECT_EQ(world.events[0].id, 1u);
    EXPECT_EQ(world.events[0].event, EventKind::SERVICE_STARTED);
    EXPECT_EQ(world.next_event, 2u);
    // Cash is held in millionths of a dollar (spend below takes $90 from 90'000'000), so this is
    // $160.
    EXPECT_EQ(world.cash, 160'000'000);
    EXPECT_EQ(world.seed, 42u);
    EXPECT_EQ(world.user.allowed_hosts, std::vector<std::string>{"WEB-01"});
}

// Compares the whole serialised string, so field order, key names and number formatting are all
// fixed; adding or reordering a field in world_to_json fails this test.
TEST(StartingWorld, SerialisesToTheExactStartingJson) {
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

// Each kind keeps its own count in order of addition (the third web server is WEB-03 after DB-01),
// every new id is appended to the user's allowed hosts, and new servers start undeployed.
TEST(AddServer, NumbersServersPerKindAndAuthorisesThem) {
    World world = starting_world();
    add_server(world, "web");
    add_server(world, "database");
    add_server(world, "web");
    add_server(world, "storage");
    std::vector<std::string> ids;
    for (const auto& server : world.servers) ids.push_back(server.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"WEB-01", "WEB-02", "DB-01", "WEB-03", "STORE-01"}));
    EXPECT_EQ(world.user.allowed_hosts, ids);
    EXPECT_FALSE(world.servers.back().deployed);
    // DB-01 lands in the internal zone, while the starting web server sits in dmz.
    EXPECT_EQ(world.servers[2].zone, "internal");
}

// Kinds must match exactly: "Web" with a capital letter finds nothing.
TEST(Catalog, LooksUpKindsByteForByte) {
    EXPECT_EQ(service_spec("Web"), nullptr);
    ASSERT_NE(service_spec("storage"), nullptr);
    EXPECT_EQ(service_spec("storage")->port, 9000);
    EXPECT_EQ(service_spec("storage")->prefix, "STORE");
    ASSERT_NE(attack_spec("web_compromise"), nullptr);
    EXPECT_EQ(attack_spec("web_compromise")->stage_seconds, 12u);
    EXPECT_EQ(catalog().services.size(), 3u);
}

// A $90 charge needs 90'000'000 millionths: one millionth short is refused with "Requires $90" and
// leaves the cash unchanged.
TEST(Spend, ChargesWholeDollarsAndRefusesShortfalls) {
    struct Case {
        const char* why;
        i64 cash;
        i64 dollars;
        bool ok;
        i64 cash_after;
    };
    const Case cases[] = {
        {"exactly the whole balance", 90'000'000, 90, true, 0},
        {"one millionth short", 89'999'999, 90, false, 89'999'999},
        {"ample cash", 200'000'000, 20, true, 180'000'000},
    };
    for (const auto& c : cases) {
        World world = starting_world();
        world.cash = c.cash;
        const Status status = spend(world, c.dollars);
        EXPECT_EQ(status.ok(), c.ok) << c.why;
        if (!c.ok) {
            EXPECT_EQ(status.error(), "Requires $" + std::to_string(c.dollars)) << c.why;
        }
        EXPECT_EQ(world.cash, c.cash_after) << c.why;
    }
}

// The starting world already holds event 1, so 599 more fill the log to 600. The next emit drops
// the oldest (id 1), and the ids keep counting: the newest is 601 and next_event is 602.
TEST(Emit, KeepsTheNewest600EventsAndNumbersOn) {
    World world = starting_world();
    for (int i = 0; i < 599; ++i) emit(world, EventKind::HTTP_REQUEST, "WEB-01", "", "", "", "x");
    ASSERT_EQ(world.events.size(), 600u);
    emit(world, EventKind::CAMPAIGN_ENDED, "WEB-01", "", "", "", "last");
    EXPECT_EQ(world.events.size(), 600u);
    EXPECT_EQ(world.events.front().id, 2u);
    EXPECT_EQ(world.events.back().id, 601u);
    EXPECT_EQ(world.next_event, 602u);
    EXPECT_EQ(label(EventKind::CAMPAIGN_ENDED), "CAMPAIGN_ENDED");
}

// Each draw advances world.seed and returns the new state, so the third value equals the stored
// seed; the expected numbers fix the sequence that seed 42 produces.
TEST(Generator, FollowsXorshift64FromSeed42) {
    World world = starting_world();
    EXPECT_EQ(draw(world), 45454805674u);
    EXPECT_EQ(draw(world), 11532217803599905471u);
    EXPECT_EQ(draw(world), 10021416941527320954u);
    EXPECT_EQ(world.seed, 10021416941527320954u);
}

}  // namespace
}  // namespace vantorr
