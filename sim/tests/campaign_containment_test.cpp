// The clock step's perimeter and containment checks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "campaign_fixtures.hpp"

namespace vantorr {
namespace {

// Rows cover each way the perimeter refuses entry while the campaign waits in Reconnaissance or
// InitialAccess: a deny rule for the source, an isolated or maintained target, or an ssh-only rule
// that stops only password guessing. A rule whose action is not deny leaves the campaign running.
TEST(PerimeterCheck, ContainsACampaignBeforeEntryEvenWhileItWaits) {
    struct Case {
        const char* why;
        const char* kind;
        AttackStage waiting_in;
        Prepare setup;
        bool contained;
    };
    // Denies the campaign's source to every destination and service.
    const auto deny_attacker = [](World& w) { block(w, w.campaign->source_ip, "*", "*"); };
    const Case cases[] = {
        {"deny rule for the source during reconnaissance", "brute_force", AttackStage::Reconnaissance,
         deny_attacker, true},
        {"deny rule while password guessing", "brute_force", AttackStage::InitialAccess, deny_attacker, true},
        {"target isolated", "stolen_credential", AttackStage::InitialAccess,
         [](World& w) { w.servers[0].isolated = true; }, true},
        {"target in maintenance", "web_compromise", AttackStage::Reconnaissance,
         [](World& w) { w.servers[0].maintenance_until = w.tick + 12; }, true},
        {"an ssh-only rule stops password guessing", "brute_force", AttackStage::Reconnaissance,
         [](World& w) { block(w, w.campaign->source_ip, "*", "ssh"); }, true},
        {"an ssh-only rule does not stop a web compromise", "web_compromise", AttackStage::Reconnaissance,
         [](World& w) { block(w, w.campaign->source_ip, "*", "ssh"); }, false},
        {"a rule whose action is not deny", "brute_force", AttackStage::InitialAccess,
         [](World& w) { block(w, w.campaign->source_ip, "*", "*", "monitor"); }, false},
    };
    for (const auto& c : cases) {
        World world = with_campaign(c.kind);
        // with_campaign leaves the campaign in Reconnaissance, so only other stages need ticking
        // forward.
        if (c.waiting_in != AttackStage::Reconnaissance) {
            ASSERT_TRUE(reach_stage(world, c.waiting_in)) << c.why;
        }
        // Recorded before setup so time_to_contain can be checked as ticks since the campaign
        // began.
        const u64 started = world.campaign->started;
        c.setup(world);
        tick(world);  // one second into the wait
        // Rows that are not contained only check that the campaign still waits in the same stage.
        if (!c.contained) {
            ASSERT_TRUE(world.campaign.has_value()) << c.why;
            EXPECT_EQ(world.campaign->stage, c.waiting_in) << c.why;
            continue;
        }
        EXPECT_FALSE(world.campaign.has_value()) << c.why;
        const auto written = attacker_events_now(world);
        // Containment writes exactly two attacker events this tick: the firewall block with no
        // user, then the campaign end.
        ASSERT_EQ(written.size(), 2u) << c.why << ": " << kinds_of(written);
        EXPECT_EQ(written[0].event, EventKind::FIREWALL_BLOCK) << c.why;
        EXPECT_EQ(written[0].message, "Perimeter denied connection; no initial access established.") << c.why;
        EXPECT_EQ(written[0].user, "") << c.why;
        EXPECT_EQ(written[1].event, EventKind::CAMPAIGN_ENDED) << c.why;
        ASSERT_EQ(world.reports.size(), 1u) << c.why;
        const IncidentReport& report = world.reports[0];
        EXPECT_EQ(report.outcome, "Contained") << c.why;
        // No host was entered, so the report lists none and its root cause names only the
        // attempted entry.
        EXPECT_TRUE(report.root_cause.starts_with("Attempted entry: ")) << c.why;
        EXPECT_TRUE(report.affected_hosts.empty()) << c.why;
        EXPECT_EQ(report.time_to_contain, world.tick - started) << c.why;
    }
}


TEST(ContainmentCheck, OnlyALiveFootholdOnAUsableHostKeepsTheAttackerIn) {
    struct Case {
        const char* why;
        Prepare setup;
        bool contained;
    };
    // Returns a setup that isolates the named host, so rows can combine several isolations.
    const auto isolate = [](const char* id) { return [id](World& w) { server(w, id).isolated = true; }; };
    // The fixture holds a persistent foothold on WEB-01 and a session on DB-01. Disabling the user
    // ends only the session. A host in maintenance holds progress only while it carries a live
    // foothold. The campaign is contained only when no live foothold remains on a usable host.
    const Case cases[] = {
        {"isolating WEB-01 leaves the session on DB-01", isolate("WEB-01"), false},
        {"isolating every host with a foothold",
         [isolate](World& w) {
             isolate("WEB-01")(w);
             isolate("DB-01")(w);
         },
         true},
        {"a disabled user ends DB-01's session but WEB-01 persists", [](World& w) { w.user.enabled = false; },
         false},
        {"disabled user and WEB-01 isolated",
         [isolate](World& w) {
             w.user.enabled = false;
             isolate("WEB-01")(w);
         },
         true},
        {"the remaining live foothold's host is in maintenance: held, not contained",
         [isolate](World& w) {
             isolate("WEB-01")(w);
             server(w, "DB-01").maintenance_until = w.tick + 10;
         },
         false},
        {"a host in maintenance holds only a live foothold",
         [isolate](World& w) {
             isolate("WEB-01")(w);
             w.user.enabled = false;
             server(w, "DB-01").maintenance_until = w.tick + 10;
         },
         true},
        {"an isolated host in maintenance holds nothing",
         [isolate](World& w) {
             isolate("WEB-01")(w);
             isolate("DB-01")(w);
             server(w, "DB-01").maintenance_until = w.tick + 10;
         },
         true},
    };
    for (const auto& c : cases) {
        World world = campaign_on_two_hosts();
        ASSERT_TRUE(world.campaign.has_value()) << c.why;
        c.setup(world);
        tick(world);
        if (c.contained) {
            EXPECT_FALSE(world.campaign.has_value()) << c.why;
            ASSERT_FALSE(world.reports.empty()) << c.why;
            EXPECT_EQ(world.reports.back().outcome, "Contained") << c.why;
            // Even when contained, both entered hosts stay in affected_hosts, WEB-01 first.
            EXPECT_EQ(world.reports.back().affected_hosts, (std::vector<std::string>{"WEB-01", "DB-01"})) << c.why;
        } else {
            ASSERT_TRUE(world.campaign.has_value()) << c.why;
            // Not contained means the campaign is still in Collection after this tick, where the
            // fixture left it.
            EXPECT_EQ(world.campaign->stage, AttackStage::Collection) << c.why;
        }
    }
}

TEST(ContainmentCheck, DisabledUserContainsOnlyABeforePersistenceCampaign) {
    const std::pair<AttackStage, bool> cases[] = {
        {AttackStage::Execution, true},   // a session is the only foothold
        {AttackStage::Discovery, false},  // persistence is installed
    };
    // Each case checks whether one tick with the user disabled ended the campaign.
    for (const auto& [stage, contained] : cases) {
        World world = with_campaign("brute_force");
        ASSERT_TRUE(reach_stage(world, stage)) << enum_name(stage);
        world.user.enabled = false;
        tick(world);
        EXPECT_EQ(!world.campaign.has_value(), contained) << "disabled at " << enum_name(stage);
    }
}

TEST(ContainmentCheck, MaintenanceOnTheOnlyLiveFootholdHoldsProgress) {
    World world = campaign_on_two_hosts();
    ASSERT_TRUE(world.campaign.has_value());
    server(world, "WEB-01").isolated = true;
    server(world, "DB-01").maintenance_until = world.tick + 20;  // longer than the 8-second stage
    // Recorded to show that held progress leaves the stage timer untouched.
    const u64 since = world.campaign->stage_since;
    // The event counter proves that no event of any kind is written while the campaign is held.
    const u64 events_before = world.next_event;
    // Nineteen ticks keep DB-01 inside a maintenance window that ends at tick plus 20.
    for (int i = 0; i < 19; ++i) tick(world);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Collection);
    EXPECT_EQ(world.campaign->stage_since, since);
    EXPECT_EQ(world.next_event, events_before) << "no step, no event while held";

    tick(world);  // maintenance over: DB-01 online, the overdue step runs
    // The step was already overdue, so it runs on the first tick DB-01 is back rather than eight
    // ticks later.
    EXPECT_EQ(world.campaign->stage, AttackStage::Exfiltration);
    const auto written = attacker_events_now(world);
    ASSERT_EQ(written.size(), 1u) << kinds_of(written);
    EXPECT_EQ(written[0].host, "DB-01") << "only the online host stages records";
    EXPECT_EQ(written[0].message, "Bulk service records staged in a temporary archive");
}

}  // namespace
}  // namespace vantorr
