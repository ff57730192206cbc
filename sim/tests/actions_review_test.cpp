// The review after every accepted action: timeline, containment and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixtures.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;

// The campaign starts at tick 80 and the world stands at 95, so time to contain is 95 − 80 = 15.
// Closing then schedules the next attack 240 ticks after the closing tick, at 335.
TEST(ActionReview, DisablingTheUserContainsASessionOnlyCampaignAndClosesIt) {
    World world = campaign_with_foothold(false);
    // Alert 6 names DB-01, a host the campaign never touched, yet it must end resolved too. So
    // closing resolves every open alert, not only those on affected hosts.
    world.alerts = {open_alert(5, "WEB-01"), open_alert(6, "DB-01")};
    const u64 id = world.campaign->id;

    // The action writes its USER_DISABLED event before the review closes the campaign. That is why
    // it sits second to last in both the world log and the report timeline, just ahead of
    // CAMPAIGN_ENDED.
    ASSERT_TRUE(act(world, {Type::DisableUser, ""}).ok());

    EXPECT_FALSE(world.campaign) << "a contained campaign is removed in the same call";
    ASSERT_EQ(world.reports.size(), 1u);
    const IncidentReport& report = world.reports[0];
    EXPECT_EQ(report.id, id);
    EXPECT_EQ(report.outcome, "Contained");
    EXPECT_EQ(report.time_to_contain, 15u);
    EXPECT_EQ(report.affected_hosts, std::vector<std::string>{"WEB-01"});
    for (const auto& alert : world.alerts) EXPECT_TRUE(alert.resolved) << "alert " << alert.id;
    ASSERT_GE(world.events.size(), 2u);
    EXPECT_EQ(world.events[world.events.size() - 2].event, EventKind::USER_DISABLED);
    EXPECT_EQ(world.events.back().event, EventKind::CAMPAIGN_ENDED);
    ASSERT_GE(report.timeline.size(), 2u);
    EXPECT_EQ(report.timeline[report.timeline.size() - 2].event, EventKind::USER_DISABLED)
        << "the timeline caught up with the action's own event";
    EXPECT_EQ(report.timeline.back().event, EventKind::CAMPAIGN_ENDED);
    EXPECT_EQ(world.next_attack_tick, 95u + 240u);
}

// With startup persistence the foothold outlives the revoked session, so the review keeps the
// campaign open at Discovery and files no report. The action's event still reaches the open
// campaign's timeline.
TEST(ActionReview, PersistenceOutlivesTheDisabledUser) {
    World world = campaign_with_foothold(true);
    ASSERT_TRUE(act(world, {Type::DisableUser, ""}).ok());
    ASSERT_TRUE(world.campaign);
    EXPECT_EQ(world.campaign->stage, AttackStage::Discovery);
    EXPECT_TRUE(world.reports.empty());
    ASSERT_FALSE(world.campaign->timeline.empty());
    EXPECT_EQ(world.campaign->timeline.back().event, EventKind::USER_DISABLED);
}

// Before the attacker holds a host, the review asks whether the campaign's
// source still reaches its target on the campaign's service.
TEST(ActionReview, CuttingThePerimeterContainsACampaignWithNoFoothold) {
    struct Row {
        const char* why;
        const char* kind;
        Action action;
        bool contained;
    };
    // Patching counts as cutting the perimeter here because maintenance takes the target offline.
    // Rotating the credential and segmenting leave the outside path to the target's service open.
    const Row rows[] = {
        {"blocking the campaign's source", "brute_force", {Type::BlockSource, "192.0.2.41"}, true},
        {"blocking another source", "brute_force", {Type::BlockSource, "192.0.2.42"}, false},
        {"isolating the target", "web_compromise", {Type::Isolate, "WEB-01"}, true},
        {"patching the target takes it offline", "stolen_credential", {Type::Patch, "WEB-01"}, true},
        {"rotating the credential leaves the perimeter open", "brute_force", {Type::RotateCredentials, ""}, false},
        {"segmenting does not touch outside traffic", "web_compromise", {Type::Segment, ""}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        world.tick = 50;
        ASSERT_TRUE(act(world, {Type::Practice, row.kind}).ok());
        ASSERT_TRUE(world.campaign);
        ASSERT_EQ(world.campaign->source_ip, "192.0.2.41");
        ASSERT_TRUE(act(world, row.action).ok());
        // Containment removes the campaign within the same act call, so its absence right after
        // the action is what shows it was contained.
        EXPECT_EQ(!world.campaign, row.contained);
        if (!row.contained) continue;
        ASSERT_EQ(world.reports.size(), 1u);
        EXPECT_EQ(world.reports[0].outcome, "Contained");
        EXPECT_EQ(world.reports[0].root_cause.rfind("Attempted entry: ", 0), 0u) << world.reports[0].root_cause;
        EXPECT_EQ(world.events.back().event, EventKind::CAMPAIGN_ENDED);
    }
}

// The review also runs after the practice action itself, so a campaign whose source is already
// denied is contained in the very call that starts it.
TEST(ActionReview, PracticeAgainstABlockedSourceIsContainedAtOnce) {
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::BlockSource, "192.0.2.41"}).ok());
    ASSERT_TRUE(act(world, {Type::Practice, "brute_force"}).ok());
    EXPECT_FALSE(world.campaign);
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.reports[0].root_cause,
              "Attempted entry: Weak, reused deployment credential on an exposed SSH service. No access established.");
}

// Once the attacker holds hosts, a foothold keeps the campaign alive when its
// host is online and the foothold live, or when its host is being worked on
// (in maintenance, not isolated) whether the foothold is live or not.
TEST(ActionReview, FootholdsHoldTheCampaignOnlyOnUsableHosts) {
    // Every row starts from the session-only foothold on WEB-01 and then applies
    // RotateCredentials, which leaves sessions and hosts alone. So the review's verdict comes from
    // the row's setup.
    struct Row {
        const char* why;
        Prepare setup;
        bool held;
    };
    // The dead-session rows disable the user directly and leave the stored session flag true. So
    // the review judges a session by the user's state.
    const Row rows[] = {
        {"a live session on an online host", [](World&) {}, true},
        {"a dead session on an online host", [](World& w) { w.user.enabled = false; }, false},
        {"a dead session on a host in maintenance, not isolated",
         [](World& w) {
             w.user.enabled = false;
             start_patch(w, "WEB-01");
         },
         true},
        {"a live session on a host in maintenance and isolated",
         [](World& w) {
             w.servers[0].isolated = true;
             start_patch(w, "WEB-01");
         },
         false},
        {"a live session on an isolated host", [](World& w) { w.servers[0].isolated = true; }, false},
        {"a live session on an undeployed host", [](World& w) { w.servers[0].deployed = false; }, false},
        {"a foothold on a host that is gone",
         [](World& w) { w.campaign->current_access[0].host = "WEB-09"; }, false},
        {"no foothold left after a restore", [](World& w) { w.campaign->current_access.clear(); }, false},
        {"one usable foothold among dead ones",
         [](World& w) {
             // WEB-02 is deployed and reachable while WEB-01 is isolated, so one live session on
             // WEB-02 is enough to keep the campaign.
             add_server(w, "web");
             w.servers[1].deployed = true;
             w.servers[0].isolated = true;
             w.campaign->current_access.push_back({"WEB-02", "service", true, false});
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = campaign_with_foothold(false);
        row.setup(world);
        ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
        EXPECT_EQ(world.campaign.has_value(), row.held);
        if (row.held) {
            // A held campaign keeps its Execution stage: the review decides containment only and
            // does not advance the attack.
            EXPECT_EQ(world.campaign->stage, AttackStage::Execution);
        }
    }
}

// This is the dead-session-under-patch state from the foothold table. The post-action review holds
// it for maintenance, but the clock step in tick() applies a stricter rule and contains it.
TEST(ActionReview, HoldsForMaintenanceWhereTheClockStepWouldContain) {
    World world = campaign_with_foothold(false);
    world.user.enabled = false;
    start_patch(world, "WEB-01");
    ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
    ASSERT_TRUE(world.campaign) << "the review counts the host under maintenance";

    tick(world);
    EXPECT_FALSE(world.campaign) << "the clock step counts only live footholds";
}

// finish_campaign files a "Data transferred" report for the Complete stage. Isolating the only
// foothold host afterwards contains the campaign, and the report list still holds a single entry.
TEST(ActionReview, ACompletedCampaignCanStillBeContained) {
    World world = campaign_with_foothold(false);
    world.campaign->stage = AttackStage::Complete;
    finish_campaign(world);
    ASSERT_EQ(world.reports.size(), 1u);
    ASSERT_EQ(world.reports[0].outcome, "Data transferred");

    ASSERT_TRUE(act(world, {Type::Isolate, "WEB-01"}).ok());
    EXPECT_FALSE(world.campaign);
    ASSERT_EQ(world.reports.size(), 1u) << "the contained report replaces the completed one";
    EXPECT_EQ(world.reports[0].outcome, "Contained");
}

}  // namespace
}  // namespace vantorr
