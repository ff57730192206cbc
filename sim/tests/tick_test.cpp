/*
 * Drives the simulation one tick at a time and checks what each phase does to a world built by
 * starting_world: pause handling, the end of maintenance, server downtime, money, routine traffic
 * and the attack schedule. Within one call to tick, the maintenance, server, money and traffic
 * phases run in that order. Money is kept in millionths of a dollar, with a remainder carried from
 * tick to tick. Several tests therefore run a whole minute or a whole hour and check that the
 * totals come out exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "actions.hpp"
#include "campaign.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// Calls tick until world.tick reaches target; it does nothing if the world is already there.
void run_to(World& world, u64 target) {
    while (world.tick < target) tick(world);
}

// ASSERT inside a void helper only returns from the helper, so after a refused action the calling
// test records the failure and carries on.
void act(World& world, Action::Type type, std::string argument = "") {
    const Status status = apply_action(world, Action{type, std::move(argument)});
    ASSERT_TRUE(status.ok()) << status;
}

// The events written at exactly the given tick, in log order.
std::vector<SecurityEvent> events_at(const World& world, u64 at) {
    std::vector<SecurityEvent> found;
    for (const auto& event : world.events) {
        if (event.tick == at) found.push_back(event);
    }
    return found;
}

// An event as JSON without its id, for comparing against what a phase should write.
std::string shown(SecurityEvent event) {
    // Taken by value, so zeroing the id leaves the caller's event unchanged.
    event.id = 0;
    return to_json(event);
}

TEST(TickPause, HoldsEverythingInLocalTrainingButNotWhenHosted) {
    World training = starting_world();
    training.paused = true;
    const World before = training;
    for (int i = 0; i < 10; ++i) tick(training);
    // The worlds are compared whole, so not even the tick may advance.
    EXPECT_TRUE(training == before) << "a paused training world must not change at all";

    World hosted = starting_world();
    hosted.identity.mode = WorldMode::Hosted;
    hosted.paused = true;
    for (int i = 0; i < 6; ++i) tick(hosted);
    // A hosted world ignores the pause: six ticks run, revenue comes in, and tick 6 writes its
    // health check.
    EXPECT_EQ(hosted.tick, 6u);
    EXPECT_GT(hosted.cash, before.cash);
    EXPECT_EQ(events_at(hosted, 6).size(), 1u) << "routine traffic runs in a paused hosted world";
}

TEST(TickMaintenance, PatchEndingAtThisTickServesInTheSameCall) {
    World world = starting_world();
    run_to(world, 6);
    act(world, Action::Type::Patch, "WEB-01");  // maintenance until 18, a multiple of 6
    run_to(world, 17);
    const Server& web = world.servers[0];
    EXPECT_FALSE(web.patched);
    EXPECT_EQ(web.traffic, 0u);
    EXPECT_EQ(web.downtime, 11u) << "ticks 7 to 17 are in maintenance";
    // Eleven ticks at $12 a minute, which is 200,000 millionths a tick.
    EXPECT_EQ(web.lost_revenue, 11 * 200'000);
    EXPECT_TRUE(events_at(world, 12).empty()) << "no routine traffic while in maintenance";

    const i64 cash_before = world.cash;
    const i64 remainder_before = world.money_remainder;
    // The maintenance phase finishes the patch before the server, money and traffic phases run, so
    // this same call already sees the server online.
    tick(world);  // tick 18

    EXPECT_TRUE(web.patched);
    EXPECT_FALSE(web.maintenance_kind.has_value());
    // (6 + 7 × 18) mod 31 + 12 = 132 mod 31 + 12 = 8 + 12 = 20.
    EXPECT_EQ(web.traffic, (6u + 7u * 18u) % 31u + 12u) << "counted online in the server phase";
    EXPECT_EQ(web.downtime, 11u);
    // The patched server's net $10 a minute, in millionths, plus the carried remainder, divided
    // over 60 ticks.
    EXPECT_EQ(world.cash - cash_before, (10 * kMicrosPerDollar + remainder_before) / 60)
        << "the money phase counts the revenue of the patched server";
    const auto written = events_at(world, 18);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(shown(written[0]),
              shown(SecurityEvent{0, 18, EventKind::SERVICE_PATCHED, "WEB-01", "127.0.0.1", "", "operator",
                             "Patch complete. Web weakness removed; existing access is unaffected."}));
    EXPECT_EQ(written[1].event, EventKind::HTTP_REQUEST) << "routine traffic follows in the same call";
}

TEST(TickMaintenance, RestoreRemovesFootholdsOnThatHostFromBothListsAndStaysIsolated) {
    World world = starting_world();
    add_server(world, "database");
    world.servers[1].deployed = true;
    ASSERT_TRUE(start_campaign(world, "brute_force").ok());
    // A player-driven campaign with nothing queued is only watched, so the
    // footholds stay exactly as set here until the restore completes.
    AttackCampaign& campaign = *world.campaign;
    campaign.controller = CampaignController{CampaignController::Kind::Player, "mallory"};
    const Access web{"WEB-01", "service", true, true};
    const Access db{"DB-01", "service", true, false};
    campaign.current_access = {web, db};
    campaign.affected_hosts = {"WEB-01", "DB-01"};
    world.footholds = {web, db, Access{"WEB-01", "service", false, true}};  // the last from an older campaign
    act(world, Action::Type::Isolate, "WEB-01");
    act(world, Action::Type::Restore, "WEB-01");  // ends at tick 15

    run_to(world, 14);
    // At tick 14 the restore is still running, so all three footholds remain.
    EXPECT_EQ(world.footholds.size(), 3u);
    tick(world);

    ASSERT_TRUE(world.campaign.has_value());
    // Both WEB-01 entries go, the older campaign's included, while the database foothold stays
    // both in the campaign's access and in the world's list.
    EXPECT_EQ(to_json(world.campaign->current_access), to_json(std::vector<Access>{db}));
    EXPECT_EQ(to_json(world.footholds), to_json(std::vector<Access>{db}));
    EXPECT_TRUE(world.servers[0].isolated) << "a restored host waits for resume";
    EXPECT_FALSE(world.servers[0].maintenance_kind.has_value());
    const auto written = events_at(world, 15);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(shown(written[0]),
              shown(SecurityEvent{0, 15, EventKind::BACKUP_RESTORED, "WEB-01", "127.0.0.1", "", "operator",
                             "Clean backup restored. Sessions and endpoint persistence removed. Host remains "
                             "isolated."}));
}

TEST(TickServers, DownHostsCountDowntimeAndLostRevenueByKind) {
    struct Case {
        const char* why;
        const char* kind;
        bool deployed;
        bool isolated;
        u64 maintenance_until;
        u64 downtime;
        i64 lost_revenue;
    };
    // maintenance_until 5 covers the first tick, so the storage server counts as down; undeployed
    // servers count neither downtime nor lost revenue. Traffic starts at 99 so each case shows
    // that it is reset.
    const Case cases[] = {
        {"isolated web server loses $12/min", "web", true, true, 0, 1, 200'000},
        {"isolated database loses $24/min", "database", true, true, 0, 1, 400'000},
        {"storage in maintenance loses $18/min", "storage", true, false, 5, 1, 300'000},
        {"undeployed server is not down, only idle", "database", false, false, 0, 0, 0},
        {"undeployed and isolated is still only idle", "web", false, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        World world = starting_world();
        add_server(world, c.kind);
        Server& server = world.servers.back();
        server.deployed = c.deployed;
        server.isolated = c.isolated;
        server.maintenance_until = c.maintenance_until;
        server.traffic = 99;
        tick(world);
        // A server that is down or undeployed ends the tick with no traffic.
        EXPECT_EQ(server.traffic, 0u) << c.why;
        EXPECT_EQ(server.downtime, c.downtime) << c.why;
        EXPECT_EQ(server.lost_revenue, c.lost_revenue) << c.why;
    }
}

TEST(TickMoney, CreditsOneSixtiethPerTickAndCarriesTheRemainderExactly) {
    World world = starting_world();
    tick(world);
    // $10 a minute is 10,000,000 millionths; divided by 60, that gives 166,666 with 40 carried.
    EXPECT_EQ(world.cash, 160'000'000 + 166'666);
    EXPECT_EQ(world.money_remainder, 40);
    tick(world);
    // The next tick divides 10,000,040, crediting 166,667 and carrying 20.
    EXPECT_EQ(world.cash, 160'000'000 + 166'666 + 166'667);
    EXPECT_EQ(world.money_remainder, 20);
}

TEST(TickMoney, IdleAndIsolatedServersCostMoneyAndEarnNothing) {
    World world = starting_world();
    world.servers[0].isolated = true;  // earns nothing, still costs $2/min
    add_server(world, "database");     // undeployed, still costs $6/min
    for (int i = 0; i < 60; ++i) {
        tick(world);
        ASSERT_LE(world.money_remainder, 0) << "tick " << world.tick << ": a negative total leaves a remainder <= 0";
        ASSERT_GE(world.money_remainder, -59) << "tick " << world.tick;
    }
    // Sixty ticks make one minute, so the loss is exactly $8 and nothing is left over.
    EXPECT_EQ(world.cash, 160'000'000 - 8 * kMicrosPerDollar) << "one minute at -$8/min";
    EXPECT_EQ(world.money_remainder, 0);
    EXPECT_EQ(world.servers[0].downtime, 60u);
    EXPECT_EQ(world.servers[0].lost_revenue, 60 * 200'000);
    EXPECT_EQ(world.servers[1].downtime, 0u);
}

TEST(TickMoney, RemainderStaysBelowSixtyOverAnHourOfLossesAndCashMayGoNegative) {
    World world = starting_world();  // WEB-01 online: +$10/min
    add_server(world, "storage");    // -$4
    add_server(world, "database");   // -$6
    add_server(world, "storage");    // -$4, so -$4/min overall: 66,666.67 millionths per tick
    const i64 start = world.cash;
    // Over an hour of ticks the remainder must stay within ±59 on every tick, while cash crosses
    // below zero.
    for (int i = 0; i < 3600; ++i) {
        tick(world);
        ASSERT_GE(world.money_remainder, -59) << "tick " << world.tick;
        ASSERT_LE(world.money_remainder, 59) << "tick " << world.tick;
    }
    EXPECT_EQ(world.cash - start, -60 * 4 * kMicrosPerDollar) << "an hour at -$4/min, to the millionth";
    EXPECT_LT(world.cash, 0);
    EXPECT_EQ(world.money_remainder, 0);
}

TEST(TickTraffic, EveryOnlineServerWritesOneHealthCheckEverySixthTick) {
    World world = starting_world();
    add_server(world, "database");  // DB-01 online
    add_server(world, "web");       // WEB-02 isolated
    add_server(world, "storage");   // STORE-01 undeployed
    world.servers[1].deployed = true;
    world.servers[2].deployed = true;
    world.servers[2].isolated = true;
    // Ticks 6, 12, 18 and 24 fall before 25. Each writes one check per online server, in server
    // order, and the isolated and undeployed servers write none.
    run_to(world, 25);

    std::vector<std::pair<u64, std::string>> seen;
    for (const auto& event : world.events) {
        if (event.event == EventKind::HTTP_REQUEST) seen.emplace_back(event.tick, event.host);
    }
    const std::vector<std::pair<u64, std::string>> expected{
        {6, "WEB-01"},  {6, "DB-01"},  {12, "WEB-01"}, {12, "DB-01"},
        {18, "WEB-01"}, {18, "DB-01"}, {24, "WEB-01"}, {24, "DB-01"},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(shown(events_at(world, 6)[0]),
              shown(SecurityEvent{0, 6, EventKind::HTTP_REQUEST, "WEB-01", "198.51.100.12", "WEB-01", "visitor",
                             "GET /health 200 \xC2\xB7 routine synthetic service traffic"}));
}

TEST(TickSchedule, FirstCampaignStartsAt45AgainstWeb01) {
    World world = starting_world();
    run_to(world, 44);
    // Nothing starts before tick 45, the starting next_attack_tick.
    EXPECT_FALSE(world.campaign.has_value());
    tick(world);
    ASSERT_TRUE(world.campaign.has_value());
    const AttackCampaign& campaign = *world.campaign;
    EXPECT_EQ(campaign.id, 1u);
    EXPECT_EQ(campaign.kind, CampaignKind::BruteForce);
    EXPECT_EQ(campaign.target, "WEB-01");
    EXPECT_EQ(campaign.source_ip, "192.0.2.41");
    EXPECT_EQ(campaign.started, 45u);
    EXPECT_EQ(world.seed, 45454805674u) << "the first campaign draws once, for its target only";
    EXPECT_EQ(world.next_attack_tick, 45u) << "a successful start leaves the schedule to the report";
}

TEST(TickSchedule, FailedStartLeavesNoTraceAndRetriesSixtyTicksLater) {
    World world = starting_world();
    run_to(world, 40);
    // Isolating WEB-01 at tick 40 leaves it isolated when the first campaign falls due at 45.
    act(world, Action::Type::Isolate, "WEB-01");
    run_to(world, 44);
    const auto events_before = world.events.size();
    tick(world);  // 45
    EXPECT_FALSE(world.campaign.has_value());
    // A refused start moves the schedule on by 60 ticks: 45 + 60 = 105.
    EXPECT_EQ(world.next_attack_tick, 105u);
    EXPECT_EQ(world.seed, 42u) << "a refused start does not draw";
    EXPECT_EQ(world.next_campaign, 1u);
    EXPECT_EQ(world.events.size(), events_before) << "tick 45 writes nothing";

    run_to(world, 100);
    // Resuming WEB-01 before tick 105 lets the retry start, and the campaign still gets id 1
    // because the refused start used none.
    act(world, Action::Type::Resume, "WEB-01");
    run_to(world, 104);
    EXPECT_FALSE(world.campaign.has_value());
    tick(world);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->started, 105u);
    EXPECT_EQ(world.campaign->kind, CampaignKind::BruteForce);
    EXPECT_EQ(world.campaign->id, 1u);
}

}  // namespace
}  // namespace vantorr
