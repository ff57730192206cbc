// Closing a campaign: the incident report and the campaign timeline.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "campaign_fixtures.hpp"
#include "event_log.hpp"

namespace vantorr {
namespace {

// Builds a report with only its id set, used to fill world.reports or to mark a position in it.
IncidentReport report_with_id(u64 id) {
    IncidentReport report;
    report.id = id;
    return report;
}

TEST(IncidentReport, ContainingACompletedCampaignReplacesItsReport) {
    // On containment, LocalTraining mode resolves every alert and Hosted mode leaves them open.
    const std::pair<WorldMode, bool> cases[] = {
        {WorldMode::LocalTraining, true},
        {WorldMode::Hosted, false},
    };
    for (const auto& [mode, resolves] : cases) {
        const auto why = std::string(enum_name(mode));
        World world = starting_world();
        world.identity.mode = mode;
        // The starting world schedules its own campaign, which 121 ticks carry to Complete, report
        // included.
        for (int i = 0; i < 121; ++i) tick(world);
        ASSERT_TRUE(world.campaign.has_value()) << why;
        ASSERT_EQ(world.campaign->stage, AttackStage::Complete) << why;
        ASSERT_EQ(world.reports.size(), 1u) << why;
        world.reports.push_back(report_with_id(77));  // a later report, to see where the new one goes

        // Thirty more ticks at Complete add no report.
        for (int i = 0; i < 30; ++i) tick(world);
        EXPECT_EQ(world.reports.size(), 2u) << why << ": a completed campaign is reported once";
        EXPECT_TRUE(world.campaign.has_value()) << why;

        world.servers[0].isolated = true;
        tick(world);  // 152: the only live foothold's host is isolated
        EXPECT_FALSE(world.campaign.has_value()) << why;
        // The first report, id 1, is removed, and the containment report reuses id 1 after the
        // marker, so the count stays at two.
        ASSERT_EQ(world.reports.size(), 2u) << why;
        EXPECT_EQ(world.reports[0].id, 77u) << why << ": the old report is gone";
        const IncidentReport& report = world.reports[1];
        EXPECT_EQ(report.id, 1u) << why;
        EXPECT_EQ(report.outcome, "Contained") << why;
        EXPECT_EQ(report.closed_tick, 152u) << why;
        // Closed at 152 after 107 ticks means the campaign began at tick 45, and the 24 MB lost
        // earlier carries into this report.
        EXPECT_EQ(report.time_to_contain, 107u) << why;
        EXPECT_EQ(report.time_to_detect, 18u) << why;
        EXPECT_EQ(report.data_lost_mb, 24u) << why;
        // The single downtime second is the tick on which WEB-01 was isolated.
        EXPECT_EQ(report.downtime_seconds, 1u) << why;
        EXPECT_EQ(report.lost_revenue, 200'000) << why;
        ASSERT_FALSE(report.timeline.empty()) << why;
        EXPECT_EQ(report.timeline.back().message,
                  "Campaign contained. Inspect recovery requirements before resuming hosts.")
            << why;
        // The next campaign is scheduled 240 ticks after containment.
        EXPECT_EQ(world.next_attack_tick, 152u + 240u) << why;
        for (const auto& alert : world.alerts) EXPECT_EQ(alert.resolved, resolves) << why << ": " << alert.title;
    }
}

TEST(IncidentReport, RootCauseNamesTheKindAndWhetherAccessWasGained) {
    struct Case {
        const char* kind;
        bool gained;
        const char* attacker;
        const char* root_cause;
    };
    // Without an affected host the kind's text is wrapped in "Attempted entry: ... No access
    // established."; with one it stands alone.
    const Case cases[] = {
        {"brute_force", false, "Packet Rat",
         "Attempted entry: Weak, reused deployment credential on an exposed SSH service. No access established."},
        {"brute_force", true, "Packet Rat", "Weak, reused deployment credential on an exposed SSH service"},
        {"stolen_credential", false, "Grey Market",
         "Attempted entry: Stolen deployment credential with broad host authorization. No access established."},
        {"stolen_credential", true, "Grey Market", "Stolen deployment credential with broad host authorization"},
        {"web_compromise", false, "Night Shift",
         "Attempted entry: Unpatched public web service. No access established."},
        {"web_compromise", true, "Night Shift", "Unpatched public web service"},
    };
    for (const auto& c : cases) {
        const std::string why = std::string(c.kind) + (c.gained ? " with access" : " without access");
        World world = with_campaign(c.kind);
        // With the campaign started at tick 0, setting the tick to 30 gives time_to_contain 30.
        world.tick = 30;
        // Only affected_hosts decides the wording here; no stage is run.
        if (c.gained) world.campaign->affected_hosts = {"WEB-01"};
        // Setting Contained by hand lets finish_campaign write the report without ticking.
        world.campaign->stage = AttackStage::Contained;
        finish_campaign(world);
        ASSERT_EQ(world.reports.size(), 1u) << why;
        const IncidentReport& report = world.reports[0];
        EXPECT_EQ(report.root_cause, c.root_cause) << why;
        EXPECT_EQ(report.attacker, c.attacker) << why;
        EXPECT_FALSE(report.time_to_detect.has_value()) << why << ": no alert while it ran";
        EXPECT_EQ(report.time_to_contain, 30u) << why;
        // Every kind and outcome gets the same four recommendations.
        EXPECT_EQ(report.recommendations,
                  (std::vector<std::string>{
                      "Rotate the shared deployment credential; an IP block does not revoke a session.",
                      "Isolate and restore affected hosts to remove endpoint persistence.",
                      "Segment DMZ from internal administration to limit lateral movement.",
                      "Patch exposed web services during planned maintenance.",
                  }))
            << why;
    }
}

TEST(IncidentReport, DowntimeAndLostRevenueCountEveryServerDuringTheCampaign) {
    World world = rack_with_database();
    server(world, "DB-01").downtime = 100;  // before the campaign: not counted
    server(world, "DB-01").lost_revenue = 9'000'000;
    world = with_campaign("brute_force", world);
    server(world, "DB-01").isolated = true;  // not a campaign host
    // DB-01 stays isolated for the whole campaign, which is the downtime counted.
    for (int i = 0; i < 10; ++i) tick(world);
    block(world, world.campaign->source_ip, "*", "*");
    tick(world);  // 11: contained at the perimeter
    ASSERT_EQ(world.reports.size(), 1u);
    // Eleven isolated seconds at 400'000 each, with the 100 seconds and 9'000'000 from before the
    // start left out.
    EXPECT_EQ(world.reports[0].downtime_seconds, 11u);
    EXPECT_EQ(world.reports[0].lost_revenue, 11 * 400'000);
}

TEST(IncidentReport, KeepsTheNewestTwentyReports) {
    World world = with_campaign("brute_force");
    // Twenty reports with ids 1001 to 1020 fill the list.
    for (u64 id = 1001; id <= 1020; ++id) world.reports.push_back(report_with_id(id));
    world.campaign->stage = AttackStage::Contained;
    // The new report, id 1, is appended and the oldest, 1001, dropped, leaving 1002 at the front.
    finish_campaign(world);
    ASSERT_EQ(world.reports.size(), 20u);
    EXPECT_EQ(world.reports.front().id, 1002u);
    EXPECT_EQ(world.reports.back().id, 1u);
}

TEST(CampaignTimeline, CopiesNewAttackerEventsAndKeepsTheNewest256) {
    World world = starting_world();
    world.tick = 5;
    // Written at tick 5, one tick before the campaign starts, so it stays out of the timeline.
    emit(world, EventKind::PROCESS_STARTED, "WEB-01", "", "", "deploy", "before the campaign");
    world.tick = 6;
    ASSERT_TRUE(start_campaign(world, "brute_force").ok());
    std::vector<u64> attacker_ids;
    // Each round writes one attacker event under deploy and one routine request under visitor.
    const auto attack = [&](int count) {
        for (int i = 0; i < count; ++i) {
            emit(world, EventKind::FILE_CREATED, "WEB-01", "", "", "deploy", "attacker event");
            attacker_ids.push_back(world.events.back().id);
            emit(world, EventKind::HTTP_REQUEST, "WEB-01", "198.51.100.12", "WEB-01", "visitor", "routine");
        }
    };
    const auto copied = [&] {
        std::vector<u64> ids;
        for (const auto& event : world.campaign->timeline) ids.push_back(event.id);
        return ids;
    };

    attack(3);
    // Copies the attacker events written since the last update.
    update_timeline(*world.campaign, world);
    update_timeline(*world.campaign, world);  // nothing new: no duplicates
    EXPECT_EQ(copied(), attacker_ids) << "no event from before the start, no routine traffic";

    // 273 attacker events in all; only the last 256 are kept.
    attack(270);
    update_timeline(*world.campaign, world);
    EXPECT_EQ(copied(), std::vector<u64>(attacker_ids.end() - 256, attacker_ids.end()));
}

}  // namespace
}  // namespace vantorr
