/*
 * Checks what a defender can see of a world: net_per_min, the WorldView that defender_view builds
 * for an operator and a network id, its JSON from view_to_json, and defender_logs queries over the
 * event log. In local training the view shows the real pause, every report with its review beside
 * it, and every event. A hosted world hides the pause, the reports and the campaign-ending events,
 * both in the view and in log queries. The tests also check that reading leaves the world
 * unchanged, and that net_per_min is the rate tick actually books.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "authority.hpp"
#include "campaign.hpp"
#include "catalog.hpp"
#include "full_size_world.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "event_log.hpp"
#include "money.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using Prepare = std::function<void(World&)>;

// Throws instead of returning a result, so a refused view fails the test at once; passing the
// world's own network id lets the view through.
WorldView view_of(const World& world) {
    auto view = defender_view(world, local_operator(), world.identity.network_id);
    if (!view) throw std::logic_error("view refused: " + view.error());
    return std::move(view).value();
}

// Collects the ids in order, so event lists can be compared without their other fields.
std::vector<u64> event_ids(const auto& events) {
    std::vector<u64> ids;
    for (const auto& event : events) ids.push_back(event.id);
    return ids;
}

// Revenue of online servers minus the cost of every owned server: web earns
// 12 and costs 2, a database 24 and 6, storage 18 and 4 dollars a minute.
TEST(NetPerMin, CountsRevenueOfOnlineServersAndCostOfAll) {
    struct Row {
        const char* why;
        Prepare setup;
        i64 expected;
    };
    // Builds a setup step that adds one server of the given kind and sets whether it is deployed.
    const auto buy = [](const char* kind, bool deployed) {
        return [kind, deployed](World& w) {
            add_server(w, kind);
            w.servers.back().deployed = deployed;
        };
    };
    const Row rows[] = {
        {"the starting world: 12 - 2", [](World&) {}, 10},
        {"no servers at all", [](World& w) { w.servers.clear(); }, 0},
        {"an undeployed database costs and earns nothing", buy("database", false), 10 - 6},
        {"an undeployed storage server", buy("storage", false), 10 - 4},
        {"a deployed database", buy("database", true), 10 + 24 - 6},
        {"an isolated web server keeps its cost", [](World& w) { w.servers[0].isolated = true; }, -2},
        {"a web server being patched keeps its cost", [](World& w) { w.servers[0].maintenance_until = w.tick + 12; },
         -2},
        {"maintenance ending at this tick is over", [](World& w) { w.servers[0].maintenance_until = w.tick; }, 10},
        {"an undeployed web server", [](World& w) { w.servers[0].deployed = false; }, -2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        // Tick 50 gives the maintenance rows room: a server with maintenance_until after the
        // current tick is down, and one whose maintenance ends at this tick is not.
        world.tick = 50;
        row.setup(world);
        EXPECT_EQ(net_per_min(world), row.expected);
        EXPECT_EQ(view_of(world).net_per_min, row.expected);
    }
    // A full rack: three web, three database and two storage servers online.
    EXPECT_EQ(net_per_min(test_support::full_size_world()), 3 * 10 + 3 * 18 + 2 * 14);
}

TEST(NetPerMin, IsTheRateTheClockBooks) {
    World world = starting_world();
    // Moving the first attack out of reach keeps a campaign from touching the minute being
    // measured.
    world.next_attack_tick = std::numeric_limits<u64>::max();
    add_server(world, "database");  // undeployed: 10 - 6
    const i64 cash = world.cash;
    for (int second = 0; second < 60; ++second) tick(world);
    // Sixty ticks book one minute. net_per_min is in dollars and cash is in millionths, so the
    // change here is (10 − 6) × 1,000,000.
    EXPECT_EQ(world.cash - cash, net_per_min(world) * 1'000'000);
}

TEST(ViewJson, KeysComeInTheirFixedOrder) {
    const std::string json = view_to_json(view_of(starting_world()));
    // ordered_json keeps keys in the order they were written, so items() lists them as
    // view_to_json emitted them.
    const auto parsed = nlohmann::ordered_json::parse(json);
    std::vector<std::string> keys;
    for (const auto& item : parsed.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"tick", "cash", "net_per_min", "paused", "servers", "network", "user",
                                              "events", "alerts", "reports", "catalog", "detection",
                                              "alert_notices", "host_actions", "rack_actions", "earnings"}));
    // rfind with start position 0 can only match at the beginning, which makes this a starts-with
    // check on the opening text.
    EXPECT_EQ(json.rfind(R"({"tick":0,"cash":160000000,"net_per_min":10,"paused":false,"servers":[{"id":"WEB-01",)", 0),
              0u)
        << json.substr(0, 120);
}

// Each part of the view is written exactly as inside the world's JSON, and
// nothing the defender may not know is in it.
TEST(ViewJson, CopiesTheDefendersPartOfAFullSizeWorld) {
    const World world = test_support::full_size_world();
    const auto view = nlohmann::json::parse(view_to_json(view_of(world)));
    const auto whole = nlohmann::json::parse(world_to_json(world));
    for (const char* key : {"tick", "cash", "paused", "servers", "network", "user", "events", "alerts", "detection"}) {
        EXPECT_EQ(view[key], whole[key]) << key;
    }
    // A report in the view is the stored report with one key added: its review.
    auto reports = view["reports"];
    for (auto& report : reports) {
        EXPECT_TRUE(report.contains("review"));
        report.erase("review");
    }
    EXPECT_EQ(reports, whole["reports"]);
    EXPECT_EQ(view["catalog"], nlohmann::json::parse(kCatalogJson));
    EXPECT_EQ(view["events"].size(), 600u);
    // The full-size world holds 600 events and 20 reports, and the view carries all of them.
    EXPECT_EQ(view["reports"].size(), 20u);
    // The twelve keys above and the console's four worked-out members.
    EXPECT_EQ(view.size(), 16u) << "no identity, seed, schedule, attackers, campaign or footholds";
}

TEST(DefenderView, ReadsWithoutChangingTheWorld) {
    const World world = test_support::full_size_world();
    // The world's JSON must be exactly the same after both reads as before them.
    const std::string before = world_to_json(world);
    const auto view = defender_view(world, local_operator(), "local-network");
    ASSERT_TRUE(view.ok());
    const auto found = defender_logs(world, local_operator(), "local-network", "event = auth_login_failed");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(world_to_json(world), before);
}

TEST(DefenderView, ShowsTheRealPauseInLocalTraining) {
    World world = starting_world();
    world.paused = true;
    EXPECT_TRUE(view_of(world).paused);
}

// A local-training world in which one practice campaign was contained and
// reported, with an alert raised meanwhile, then paused.
World world_after_one_incident() {
    World world = starting_world();
    world.tick = 50;
    if (!start_campaign(world, "brute_force")) throw std::logic_error("fixture campaign did not start");
    world.alerts.push_back(Alert{2, 50, "WEB-01", "192.0.2.41", "Authentication anomaly", "d", "warning", false});
    // Blocking the campaign's source through apply ends the campaign, which leaves one report and
    // writes both the block event and the campaign-ended event.
    const Decision block{"local-network", Decision::Defend{Action{Action::Type::BlockSource, "192.0.2.41"}}};
    if (!apply(world, local_operator(), block)) throw std::logic_error("fixture block refused");
    // The later event at tick 60 comes after the incident, so any filtering has events on both
    // sides of it.
    world.tick = 60;
    emit(world, EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "", "operator", "later");
    world.paused = true;
    return world;
}

TEST(DefenderView, HostedWorldsWithholdReportsCampaignEndingsAndThePause) {
    World world = world_after_one_incident();
    ASSERT_EQ(world.reports.size(), 1u);
    ASSERT_EQ(world.events.size(), 4u);  // start-up, block, campaign ended, later
    ASSERT_EQ(world.events[2].event, EventKind::CAMPAIGN_ENDED);
    // Only the mode changes, so every difference below comes from hosting.
    world.identity.mode = WorldMode::Hosted;

    const WorldView view = view_of(world);
    EXPECT_FALSE(view.paused);
    EXPECT_TRUE(view.reports.empty());
    // Event index 2, the campaign ending, is dropped, and the other events keep their order.
    EXPECT_EQ(event_ids(view.events), (std::vector<u64>{world.events[0].id, world.events[1].id, world.events[3].id}));
    EXPECT_EQ(view.alerts, world.alerts) << "alerts are not filtered";
    EXPECT_TRUE(world.paused) << "the world itself keeps its pause";

    // The log query withholds the same events, so it finds no campaign endings.
    const auto found = defender_logs(world, local_operator(), "local-network", "event = campaign_ended");
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(found.value().empty());
}

TEST(DefenderView, LocalTrainingShowsWhatHostedWithholds) {
    const World world = world_after_one_incident();
    const WorldView view = view_of(world);
    EXPECT_TRUE(view.paused);
    ASSERT_EQ(view.reports.size(), world.reports.size());
    for (std::size_t i = 0; i < world.reports.size(); ++i) {
        // The cast compares only the stored report; review is the extra member the view adds
        // beside it.
        EXPECT_EQ(static_cast<const IncidentReport&>(view.reports[i]), world.reports[i]) << "the stored report as it is";
        EXPECT_EQ(view.reports[i].review, review_report(world.reports[i], world)) << "and its review beside it";
    }
    EXPECT_EQ(event_ids(view.events), event_ids(world.events));
    const auto found = defender_logs(world, local_operator(), "local-network", "event = campaign_ended");
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(event_ids(found.value()), std::vector<u64>{world.events[2].id});
}

TEST(DefenderLogs, ReturnsEveryMatchAndPassesQueryErrorsOn) {
    const World world = test_support::full_size_world();
    const auto all = defender_logs(world, local_operator(), "local-network", "");
    ASSERT_TRUE(all.ok());
    // An empty query matches every event.
    EXPECT_EQ(event_ids(all.value()), event_ids(world.events)) << "all 600 events, oldest first";

    const auto bad = defender_logs(world, local_operator(), "local-network", "colour = red");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "Unknown field 'colour'. Use event, source_ip, host, or user.");

    // The same bad query against another network fails on the network check, not on the query.
    const auto gated = defender_logs(world, local_operator(), "other-network", "colour = red");
    ASSERT_FALSE(gated.ok());
    EXPECT_EQ(gated.error(), "Network or campaign unavailable") << "the gate comes before the query";
}

}  // namespace
}  // namespace vantorr
