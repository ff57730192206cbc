// Starting a campaign: refusals, the campaign record, and the generator's choices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "enum_names.hpp"
#include "actions.hpp"
#include "campaign_fixtures.hpp"
#include "generator.hpp"

namespace vantorr {
namespace {

TEST(StartCampaign, RefusesAndLeavesTheWorldUntouched) {
    struct Case {
        const char* why;
        Prepare setup;
        const char* kind;
        const char* refusal;
    };
    // A running campaign is refused before the kind is checked. Only a deployed DMZ server that is
    // neither isolated nor in maintenance can be a target, so an online internal server never
    // helps.
    const Case cases[] = {
        {"a campaign is running", [](World& w) { (void)start_campaign(w, "brute_force"); }, "web_compromise",
         "An exercise is already running. Investigate and contain it first."},
        {"the running campaign is checked before the kind",
         [](World& w) { (void)start_campaign(w, "brute_force"); }, "phishing",
         "An exercise is already running. Investigate and contain it first."},
        {"kinds are case-sensitive", nothing, "Brute_force", "Unknown exercise"},
        {"the only DMZ server is isolated; an internal one does not count",
         [](World& w) {
             add_server(w, "database");
             w.servers[1].deployed = true;
             // DB-01 is online, but it is internal, so the start is still refused.
             w.servers[0].isolated = true;
         },
         "brute_force", "Deploy and resume a web server first."},
        {"the only DMZ server is in maintenance", [](World& w) { w.servers[0].maintenance_until = 1; },
         "stolen_credential", "Deploy and resume a web server first."},
        {"the only other DMZ server is undeployed",
         [](World& w) {
             add_server(w, "web");
             // The new web server was never deployed, so once WEB-01 is isolated no candidate
             // remains.
             w.servers[0].isolated = true;
         },
         "web_compromise", "Deploy and resume a web server first."},
    };
    for (const auto& c : cases) {
        World world = starting_world();
        c.setup(world);
        // A whole copy taken after setup; operator== afterwards catches any write, the seed
        // included.
        const World before = world;
        const Status status = start_campaign(world, c.kind);
        // Both the failed state and the exact refusal text must match.
        EXPECT_EQ(status, Status(fail(c.refusal))) << c.why;
        EXPECT_TRUE(world == before) << c.why << ": a refusal changes nothing, not even the seed";
    }
}

TEST(StartCampaign, CreatesTheCampaignRecordFromTheCatalogueAndPersona) {
    World world = rack_with_database();
    world.tick = 7;
    // The id comes from next_campaign, which then moves on from 179 to 180.
    world.next_campaign = 179;
    // The current version, 3, becomes the first discovered credential.
    world.user.credential.version = 3;
    // The start records the sums over every server: 4 + 6 = 10 seconds of downtime and 800'000 +
    // (-5) = 799'995 of lost revenue.
    world.servers[0].downtime = 4;
    world.servers[1].downtime = 6;
    world.servers[1].lost_revenue = -5;  // a hand-made figure: only its sum matters
    world.servers[0].lost_revenue = 800'000;
    // Kept to show that starting writes nothing to the event log.
    const auto events_before = world.events.size();

    ASSERT_TRUE(start_campaign(world, "web_compromise").ok());

    const AttackCampaign& c = *world.campaign;
    EXPECT_EQ(c.controller, CampaignController{});
    EXPECT_FALSE(c.pending_operation.has_value());
    EXPECT_EQ(c.id, 179u);
    EXPECT_EQ(c.attacker, "night-shift");
    EXPECT_EQ(c.target, "WEB-01");
    EXPECT_EQ(c.source_ip, "192.0.2.219");
    EXPECT_EQ(c.objective, "Collect and transfer hosted data");
    // Reconnaissance begins at the current tick, 7, with a 12-second stage and the stealth and
    // skill levels of this kind and persona.
    EXPECT_EQ(c.stage, AttackStage::Reconnaissance);
    EXPECT_EQ(c.stage_since, 7u);
    EXPECT_EQ(c.started, 7u);
    EXPECT_EQ(c.stage_seconds, 12u);
    EXPECT_EQ(c.stealth_level, 8);
    EXPECT_EQ(c.skill_level, 7);
    EXPECT_EQ(c.discovered_credentials, std::vector<u64>{3});
    EXPECT_EQ(c.known_hosts, std::vector<std::string>{"WEB-01"});
    EXPECT_TRUE(c.current_access.empty());
    EXPECT_FALSE(c.detected_at.has_value());
    EXPECT_EQ(c.lost_revenue_at_start, 799'995);
    EXPECT_EQ(c.downtime_at_start, 10u);
    EXPECT_EQ(world.next_campaign, 180u);
    // web_compromise uses the persona at index 2 in world.attackers, and only its attempt count
    // rises.
    EXPECT_EQ(world.attackers[2].attempts, 1u);
    EXPECT_EQ(world.attackers[0].attempts, 0u);
    EXPECT_EQ(world.events.size(), events_before) << "starting writes no event";
}

TEST(StartCampaign, SourceAddressCyclesThrough180Addresses) {
    // The last octet is 40 plus the id modulo 180: 1 gives 41, 139 gives 179, 179 gives 219, and
    // 180 wraps to 40.
    const std::pair<u64, const char*> cases[] = {
        {1, "192.0.2.41"}, {139, "192.0.2.179"}, {179, "192.0.2.219"}, {180, "192.0.2.40"}, {181, "192.0.2.41"},
    };
    for (const auto& [id, address] : cases) {
        World world = starting_world();
        world.next_campaign = id;
        ASSERT_TRUE(start_campaign(world, "brute_force").ok());
        EXPECT_EQ(world.campaign->source_ip, address) << "campaign " << id;
    }
}

// An independent xorshift64, to check the world's choices against.
struct Xorshift {
    u64 state;
    // One xorshift64 step, xoring with the state shifted left 13, right 7 and left 17, then
    // returning it.
    u64 next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

TEST(CampaignGenerator, LaterKindsAndEveryTargetComeFromTheSeed) {
    Xorshift reference{42};
    // Pins the reference from seed 42, so a later mismatch points at the world's draws.
    ASSERT_EQ(reference.next(), 45454805674u);
    ASSERT_EQ(reference.next(), 11532217803599905471u);
    ASSERT_EQ(reference.next(), 10021416941527320954u);

    World world = starting_world();
    add_server(world, "web");
    add_server(world, "database");  // internal: never a target
    add_server(world, "web");
    // All servers are deployed, so the three web servers are the starting candidates.
    for (auto& s : world.servers) s.deployed = true;
    world.cash = 10'000 * kMicrosPerDollar;

    const char* const kinds[] = {"brute_force", "stolen_credential", "web_compromise"};
    // Candidates in rack order, indexed by each target draw.
    std::vector<std::string> dmz{"WEB-01", "WEB-02", "WEB-03"};
    Xorshift expected{42};
    // Eight campaigns in turn, each contained at once by blocking its source so the next start
    // follows.
    for (u64 id = 1; id <= 8; ++id) {
        if (id == 5) {
            // A scheduled start refused for want of a target has still drawn its kind.
            for (const char* host : {"WEB-01", "WEB-02", "WEB-03"}) {
                ASSERT_TRUE(apply_action(world, Action{Action::Type::Isolate, host}).ok());
            }
            // With every web server isolated, the scheduled start is refused and moved 60 ticks
            // past the due tick.
            const u64 due = world.next_attack_tick;
            while (world.tick < due) tick(world);
            ASSERT_FALSE(world.campaign.has_value());
            EXPECT_EQ(world.next_attack_tick, due + 60);
            // The refused start used exactly one draw.
            expected.next();
            EXPECT_EQ(world.seed, expected.state) << "the refused start draws only its kind";
            // Fewer candidates from here on; rack order is kept.
            ASSERT_TRUE(apply_action(world, Action{Action::Type::Resume, "WEB-01"}).ok());
            ASSERT_TRUE(apply_action(world, Action{Action::Type::Resume, "WEB-03"}).ok());
            // WEB-02 stays isolated, so later draws are taken modulo 2.
            dmz = {"WEB-01", "WEB-03"};
        }
        // Up to 400 ticks for the next scheduled start.
        for (int i = 0; i < 400 && !world.campaign; ++i) tick(world);
        ASSERT_TRUE(world.campaign.has_value()) << "campaign " << id;
        // The first campaign is always brute_force and draws nothing for its kind. Later ones draw
        // the kind, then the target.
        const std::string kind = id == 1 ? "brute_force" : kinds[expected.next() % 3];
        const std::string target = dmz[expected.next() % dmz.size()];
        EXPECT_EQ(enum_name(world.campaign->kind), kind) << "campaign " << id;
        EXPECT_EQ(world.campaign->target, target) << "campaign " << id;
        EXPECT_EQ(world.seed, expected.state) << "campaign " << id << ": no other draw in between";
        // The player action contains the campaign within the action itself, before any tick.
        const Status blocked = apply_action(world, Action{Action::Type::BlockSource, world.campaign->source_ip});
        ASSERT_TRUE(blocked.ok()) << blocked;
        ASSERT_FALSE(world.campaign.has_value()) << "campaign " << id << " contained at the perimeter";
    }
}

}  // namespace
}  // namespace vantorr
