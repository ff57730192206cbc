// What an accepted action changes: its event, its price, its effects.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "action_fixtures.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;

// The one security event each action writes (or that it writes none), with
// its exact fields; the event carries the next id and the current tick.
TEST(ActionEvents, EachActionWritesItsEventOrNone) {
    // One action per row, applied to a fresh starting world at tick 30 after its setup; event
    // holds the single entry the log must gain, or nullopt when neither the log nor the event
    // counter may change.
    struct Row {
        const char* why;
        Prepare setup;
        Action action;
        std::optional<SecurityEvent> event;  // id and tick are checked separately
    };
    const auto nothing = [](World&) {};
    const auto isolated = [](World& w) { w.servers[0].isolated = true; };
    // Every expected event is built with id and tick 0 and the fixed user text "operator"; the
    // loop later stamps the real id and tick before the comparison.
    const auto event = [](EventKind kind, const char* host, const char* source, const char* destination,
                          const char* message) {
        return SecurityEvent{0, 0, kind, host, source, destination, "operator", message};
    };
    // The rows pin quirks too: resuming a host that is not isolated still writes the reconnect
    // event, the disable message always names "deploy" whatever the user is called and repeats for
    // an already disabled user, and the patch, restore and segment messages carry exact non-ASCII
    // characters.
    const Row rows[] = {
        {"deploy", [](World& w) { add_server(w, "database"); }, {Type::Deploy, "DB-01"},
         event(EventKind::SERVICE_STARTED, "DB-01", "127.0.0.1", "",
               "Service deployed; public or internal route follows its network zone.")},
        {"block_source", nothing, {Type::BlockSource, "203.0.113.7"},
         event(EventKind::SOURCE_BLOCKED, "FIREWALL", "203.0.113.7", "*",
               "Ingress source blocked. Existing host sessions and persistence are unaffected.")},
        {"isolate", nothing, {Type::Isolate, "WEB-01"},
         event(EventKind::HOST_ISOLATED, "WEB-01", "127.0.0.1", "",
               "All host network paths denied. Service revenue suspended; operating costs continue.")},
        {"resume", isolated, {Type::Resume, "WEB-01"},
         event(EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "",
               "Host reconnected after recovery checks. Service revenue resumed.")},
        {"resume of a host that is not isolated", nothing, {Type::Resume, "WEB-01"},
         event(EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "",
               "Host reconnected after recovery checks. Service revenue resumed.")},
        {"rotate_credentials", nothing, {Type::RotateCredentials, ""},
         event(EventKind::CREDENTIAL_ROTATED, "IDENTITY", "127.0.0.1", "",
               "Deployment credential rotated. Previously stolen versions invalid; existing sessions remain.")},
        {"disable_user", nothing, {Type::DisableUser, ""},
         event(EventKind::USER_DISABLED, "IDENTITY", "127.0.0.1", "",
               "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.")},
        {"disable_user names \"deploy\" whatever the user is called",
         [](World& w) { w.user.name = "ops"; }, {Type::DisableUser, ""},
         event(EventKind::USER_DISABLED, "IDENTITY", "127.0.0.1", "",
               "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.")},
        {"disabling a disabled user repeats the event", [](World& w) { w.user.enabled = false; },
         {Type::DisableUser, ""},
         event(EventKind::USER_DISABLED, "IDENTITY", "127.0.0.1", "",
               "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.")},
        {"patch (middle dot)", nothing, {Type::Patch, "WEB-01"},
         event(EventKind::SERVICE_STOPPED, "WEB-01", "127.0.0.1", "", "Patch started · 12 seconds service downtime")},
        {"restore (two middle dots)", isolated, {Type::Restore, "WEB-01"},
         event(EventKind::SERVICE_STOPPED, "WEB-01", "127.0.0.1", "", "Clean restore started · 15 seconds · $20")},
        {"segment (arrow)", nothing, {Type::Segment, ""},
         event(EventKind::NETWORK_SEGMENTED, "FIREWALL", "dmz", "internal",
               "DMZ → internal SSH denied. Application service routes remain available.")},
        {"buy writes nothing", nothing, {Type::Buy, "web"}, std::nullopt},
        {"enable_user writes nothing", [](World& w) { w.user.enabled = false; }, {Type::EnableUser, ""},
         std::nullopt},
        {"pause writes nothing", nothing, {Type::Pause, ""}, std::nullopt},
        {"practice writes nothing", nothing, {Type::Practice, "brute_force"}, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        world.tick = 30;
        row.setup(world);
        // The whole log is copied, so a row without an event proves nothing was appended or
        // altered, not only that the size held.
        const auto log_before = world.events;
        // The id the new event must carry; an accepted event then advances next_event by exactly
        // one.
        const u64 next_id = world.next_event;
        ASSERT_TRUE(act(world, row.action).ok());
        if (!row.event) {
            EXPECT_EQ(world.events, log_before);
            EXPECT_EQ(world.next_event, next_id);
            continue;
        }
        // Exactly one event: an action writing two, or none, fails here before the field
        // comparison.
        ASSERT_EQ(world.events.size(), log_before.size() + 1);
        SecurityEvent expected = *row.event;
        expected.id = next_id;
        expected.tick = 30;
        EXPECT_EQ(world.events.back(), expected);
        EXPECT_EQ(world.next_event, next_id + 1);
    }
}

// Each row sets cash to the exact price, or a millionth over it, so a charge off by a single
// millionth shows; for example storage at 120'000'001 must leave 1, and isolate at -1 must leave
// -1, so isolate neither checks nor touches cash.
TEST(ActionCosts, PricesAndFeesAreChargedExactly) {
    struct Row {
        const char* why;
        i64 cash;
        Prepare setup;
        Action action;
        i64 cash_after;
    };
    const auto nothing = [](World&) {};
    const Row rows[] = {
        {"web costs $90", 90'000'000, nothing, {Type::Buy, "web"}, 0},
        {"a database costs exactly $150", 150'000'000, nothing, {Type::Buy, "database"}, 0},
        {"storage costs $120, change kept to the millionth", 120'000'001, nothing, {Type::Buy, "storage"}, 1},
        {"restore costs $20", 20'000'000, [](World& w) { w.servers[0].isolated = true; }, {Type::Restore, "WEB-01"},
         0},
        {"segment with exactly $40", 40'000'000, nothing, {Type::Segment, ""}, 0},
        {"patch is free", 0, nothing, {Type::Patch, "WEB-01"}, 0},
        {"isolate is free even in debt", -1, nothing, {Type::Isolate, "WEB-01"}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        world.cash = row.cash;
        row.setup(world);
        ASSERT_TRUE(act(world, row.action).ok());
        EXPECT_EQ(world.cash, row.cash_after);
    }
}

// Buying appends a second server named DB-01, still undeployed, and adds its id as the last of the
// user's allowed hosts; deploy then marks it deployed.
TEST(ActionEffects, BuyAddsAnUndeployedServerThatDeployBringsOnline) {
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::Buy, "database"}).ok());
    ASSERT_EQ(world.servers.size(), 2u);
    EXPECT_EQ(world.servers[1].id, "DB-01");
    EXPECT_FALSE(world.servers[1].deployed);
    EXPECT_EQ(world.user.allowed_hosts.back(), "DB-01");

    ASSERT_TRUE(act(world, {Type::Deploy, "DB-01"}).ok());
    EXPECT_TRUE(world.servers[1].deployed);
}

// Starting from credential version 1, two rotations give version 3 with its second field false;
// disabling the user clears the session flag of every foothold, in world.footholds and in the
// campaign's access alike, and keeps each persistence flag.
TEST(ActionEffects, IdentityActionsChangeTheCredentialAndSessionsOnly) {
    World world = campaign_with_foothold(true);
    // DB-01 is not on the rack: the session is cleared whether or not a server or a running
    // campaign stands behind the foothold.
    world.footholds.push_back({"DB-01", "service", true, false});  // a foothold of an earlier campaign

    ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
    ASSERT_TRUE(act(world, {Type::RotateCredentials, ""}).ok());
    EXPECT_EQ(world.user.credential, (Credential{3, false}));

    ASSERT_TRUE(act(world, {Type::DisableUser, ""}).ok());
    EXPECT_FALSE(world.user.enabled);
    EXPECT_EQ(world.footholds,
              (std::vector<Access>{{"WEB-01", "service", false, true}, {"DB-01", "service", false, false}}));
    ASSERT_TRUE(world.campaign);
    EXPECT_EQ(world.campaign->current_access, (std::vector<Access>{{"WEB-01", "service", false, true}}));

    // Enabling again restores the user only; sessions stay cleared.
    ASSERT_TRUE(act(world, {Type::EnableUser, ""}).ok());
    EXPECT_TRUE(world.user.enabled);
    EXPECT_FALSE(world.footholds[0].session) << "enabling the user does not give sessions back";
}

// At tick 40 a patch runs until 52 (12 seconds) and a restore until 55 (15 seconds); patched stays
// false until the clock finishes the patch.
TEST(ActionEffects, PatchAndRestoreStartTheirMaintenance) {
    World world = starting_world();
    world.tick = 40;
    ASSERT_TRUE(act(world, {Type::Patch, "WEB-01"}).ok());
    EXPECT_EQ(world.servers[0].maintenance_until, 52u);
    EXPECT_EQ(world.servers[0].maintenance_kind, "patch");
    EXPECT_FALSE(world.servers[0].patched) << "the clock sets it when the patch completes";

    // The second web server is WEB-02; it is isolated first, since restore refuses a host that is
    // not.
    add_server(world, "web");
    world.servers[1].isolated = true;
    ASSERT_TRUE(act(world, {Type::Restore, "WEB-02"}).ok());
    EXPECT_EQ(world.servers[1].maintenance_until, 55u);
    EXPECT_EQ(world.servers[1].maintenance_kind, "restore");
    // Restore leaves the host isolated; reconnecting it is a separate resume.
    EXPECT_TRUE(world.servers[1].isolated);
}

// Isolate then resume returns isolated to false without undeploying the host.
TEST(ActionEffects, ResumeAndIsolateToggleOnlyTheIsolation) {
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::Isolate, "WEB-01"}).ok());
    EXPECT_TRUE(world.servers[0].isolated);
    ASSERT_TRUE(act(world, {Type::Resume, "WEB-01"}).ok());
    EXPECT_FALSE(world.servers[0].isolated);
    EXPECT_TRUE(world.servers[0].deployed);
}

// A patch started at tick 100 sets maintenance_until to 112, so ticks 100 to 111 refuse both
// resume and a second patch, and the clock completing it at 112 sets patched and clears the kind.
TEST(Maintenance, APatchAtTick100HoldsTheHostThroughTick111) {
    World world = starting_world();
    world.tick = 100;
    world.next_attack_tick = kNever;  // keep the scheduled campaign out of the way
    ASSERT_TRUE(act(world, {Type::Patch, "WEB-01"}).ok());
    // Both refusals are checked at every tick of the window, not only its first.
    while (world.tick < 112) {
        SCOPED_TRACE("tick " + std::to_string(world.tick));
        const Status resume = act(world, {Type::Resume, "WEB-01"});
        ASSERT_FALSE(resume.ok());
        EXPECT_EQ(resume.error(), "Wait for maintenance to finish.");
        const Status patch = act(world, {Type::Patch, "WEB-01"});
        ASSERT_FALSE(patch.ok());
        EXPECT_EQ(patch.error(), "Maintenance already running");
        EXPECT_FALSE(world.servers[0].patched);
        // Each call moves world.tick on; the loop ends once it reaches 112.
        tick(world);
    }
    EXPECT_TRUE(world.servers[0].patched);
    EXPECT_EQ(world.servers[0].maintenance_kind, std::nullopt);
    // Resume succeeds although the host was never isolated, and a further patch is refused as
    // already done.
    EXPECT_TRUE(act(world, {Type::Resume, "WEB-01"}).ok());
    const Status again = act(world, {Type::Patch, "WEB-01"});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Service is already patched");
}

TEST(Pause, TwiceLeavesThePauseAsItWasAndEachCallRunsTheReview) {
    // The user was disabled behind the actions' back: the campaign's only
    // foothold is a dead session, so any review contains it.
    World world = campaign_with_foothold(false);
    world.user.enabled = false;
    const auto log_size = world.events.size();

    // The first pause both sets paused and triggers the containment pass, which ends the campaign
    // and files one report, adding a single entry to the log.
    ASSERT_TRUE(act(world, {Type::Pause, ""}).ok());
    EXPECT_TRUE(world.paused);
    EXPECT_FALSE(world.campaign) << "the review after pause contained and closed the campaign";
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.events.size(), log_size + 1) << "only the CAMPAIGN_ENDED event";

    // The second pause clears paused, so pause toggles rather than sets.
    ASSERT_TRUE(act(world, {Type::Pause, ""}).ok());
    EXPECT_FALSE(world.paused);
}

}  // namespace
}  // namespace vantorr
