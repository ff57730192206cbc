/*
 * Tests the authority layer that routes defender and attacker decisions through apply,
 * defender_view and defender_logs. The helpers at the top build Decision values. defend and act
 * wrap a Defend action for a given principal and network, or for the local one. attack wraps an
 * Attack on a campaign for a named player, and player_campaign builds a world whose brute-force
 * campaign belongs to the player "rival". Refusal tests snapshot the world with world_to_json
 * before a request and compare it afterwards, so a refused call must leave every serialized field
 * unchanged. The tests also pin the order of checks: the identity gate, then the hosted-mode rule,
 * then the campaign, player, queue and stage checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "authority.hpp"
#include "campaign.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;
using Op = AttackOperation;
using Prepare = std::function<void(World&)>;

// The one error text for every network, owner, campaign-id and controller refusal, so these
// refusals cannot be told apart from outside.
const std::string kUnavailable = "Network or campaign unavailable";
// Stored in next_attack_tick so the scheduled attack tick is never reached and no campaign starts
// on its own during a fixture.
constexpr u64 kNever = std::numeric_limits<u64>::max();

// Wraps an action as a Defend decision for an explicit principal and network, so tests can vary
// either side of the gate.
Status defend(World& world, const Principal& principal, const std::string& network_id, const Action& action) {
    return apply(world, principal, Decision{network_id, Decision::Defend{action}});
}

// Defends as the local operator against the world's own network id, the pair that passes the gate
// in a default world.
Status act(World& world, const Action& action) {
    return defend(world, local_operator(), world.identity.network_id, action);
}

// Every attack decision names the world's own network, so these calls exercise the campaign checks
// rather than the network gate.
Status attack(World& world, const std::string& player, u64 campaign_id, Op operation) {
    const Decision decision{world.identity.network_id, Decision::Attack{campaign_id, operation}};
    return apply(world, Principal{player}, decision);
}

// A brute-force campaign driven by the player "rival", started at tick 20
// and waiting at `stage` since then; the world stands at tick 30.
World player_campaign(AttackStage stage) {
    World world = starting_world();
    // Turns off scheduled attacks so the only campaign is the one started below.
    world.next_attack_tick = kNever;
    // The campaign starts at tick 20 and the world then moves to 30. A decision at 30 can then be
    // seen to reset stage_since to the decision tick rather than the start tick.
    world.tick = 20;
    // A fixture that silently failed to start would let every row pass for the wrong reason, so it
    // throws instead.
    if (!start_campaign(world, "brute_force")) throw std::logic_error("fixture campaign did not start");
    world.tick = 30;
    // Hands control to player "rival". The clock then waits for queued operations instead of
    // advancing the campaign itself.
    world.campaign->controller = CampaignController{CampaignController::Kind::Player, "rival"};
    // Sets the stage directly, without running the steps that would normally lead there.
    world.campaign->stage = stage;
    return world;
}

// ---- identity gate ---------------------------------------------------------------------

TEST(IdentityGate, TheLocalOperatorOwnsTheDefaultWorld) {
    // The default identity is "local-player" on "local-network". The refusal rows below alter
    // exactly these two strings.
    EXPECT_EQ(local_operator().player_id, "local-player");
    World world = starting_world();
    EXPECT_TRUE(defender_view(world, local_operator(), "local-network").ok());
    EXPECT_TRUE(act(world, {Type::Segment, ""}).ok());
}

TEST(IdentityGate, AnyIdentityWorksWhenNetworkAndOwnerMatch) {
    World world = starting_world();
    // Replacing the whole identity shows the gate compares against the stored network and owner,
    // not fixed defaults.
    world.identity = WorldIdentity{"acme-dc", "alice", WorldMode::LocalTraining};
    EXPECT_TRUE(defender_view(world, Principal{"alice"}, "acme-dc").ok());
    EXPECT_TRUE(defend(world, Principal{"alice"}, "acme-dc", {Type::Segment, ""}).ok());
    // Confirms the accepted action took effect, not only that it returned ok.
    EXPECT_TRUE(world.network.segmented);
}

// Every defender request — an action, the view, a log search — passes the
// same gate; a refused request changes nothing.
TEST(IdentityGate, RefusesEveryDefenderRequestForAnotherNetworkOrPlayer) {
    struct Row {
        const char* why;
        std::string network_id;
        std::string player_id;
        Prepare setup;
    };
    // No-op setup for rows that vary only the request.
    const auto nothing = [](World&) {};
    // The rows check exact, case-sensitive equality for both ids. They show that tampering with
    // the saved identity locks out even the default principal. The hosted row pairs a wrong
    // network with Pause and Practice, so the gate's message must win over the mode message.
    const Row rows[] = {
        {"network id differing only in letter case", "Local-Network", "local-player", nothing},
        {"network id with a trailing space", "local-network ", "local-player", nothing},
        {"empty network id", "", "local-player", nothing},
        {"another player", "local-network", "intruder", nothing},
        {"player id differing only in letter case", "local-network", "Local-Player", nothing},
        {"empty player id", "local-network", "", nothing},
        {"a world whose owner was changed in its save", "local-network", "local-player",
         [](World& w) { w.identity.owner = "someone-else"; }},
        {"a world whose network was renamed in its save", "local-network", "local-player",
         [](World& w) { w.identity.network_id = "remote-network"; }},
        {"a hosted world: the gate comes before the mode rule", "elsewhere", "local-player",
         [](World& w) { w.identity.mode = WorldMode::Hosted; }},
    };
    // Isolate names a host that does not exist, so any error text other than the gate's would mean
    // a later check ran first.
    const Action actions[] = {{Type::Segment, ""}, {Type::Pause, ""}, {Type::Isolate, "NOPE-01"},
                              {Type::Practice, "brute_force"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        row.setup(world);
        // Snapshot taken after setup. Comparing it at the end proves that no refused request, the
        // view and log search included, changed state.
        const std::string before = world_to_json(world);
        const Principal principal{row.player_id};
        for (const auto& action : actions) {
            const Status result = defend(world, principal, row.network_id, action);
            // ASSERT stops the row at the first accepted action, because the remaining checks
            // would read a changed world.
            ASSERT_FALSE(result.ok()) << "action " << static_cast<int>(action.type);
            EXPECT_EQ(result.error(), kUnavailable) << "action " << static_cast<int>(action.type);
        }
        // The read-only view and the log search go through the same gate and return the same
        // message as actions.
        const auto view = defender_view(world, principal, row.network_id);
        ASSERT_FALSE(view.ok());
        EXPECT_EQ(view.error(), kUnavailable);
        const auto logs = defender_logs(world, principal, row.network_id, "event = service_started");
        ASSERT_FALSE(logs.ok());
        EXPECT_EQ(logs.error(), kUnavailable);
        EXPECT_EQ(world_to_json(world), before);
    }
}

// ---- the mode rule ------------------------------------------------------------------------

TEST(ModeRule, HostedWorldsRefusePauseAndPracticeWhateverTheirState) {
    struct Row {
        const char* why;
        Prepare setup;
        Action action;
    };
    // Each row would either succeed or fail for another reason in local training. All must instead
    // return the mode message, so the mode rule comes before pause state, practice kind and
    // campaign checks.
    const Row rows[] = {
        {"pause a running world", [](World&) {}, {Type::Pause, ""}},
        {"pause a world already paused in its save", [](World& w) { w.paused = true; }, {Type::Pause, ""}},
        {"practice a valid kind", [](World&) {}, {Type::Practice, "brute_force"}},
        {"practice an unknown kind: the mode comes first", [](World&) {}, {Type::Practice, "phishing"}},
        {"practice during a running campaign",
         [](World& w) {
             if (!start_campaign(w, "web_compromise")) throw std::logic_error("no campaign");
         },
         {Type::Practice, "brute_force"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = starting_world();
        // Mode is set before setup so that setups such as start_campaign run in the hosted world.
        world.identity.mode = WorldMode::Hosted;
        row.setup(world);
        const std::string before = world_to_json(world);
        const Status result = act(world, row.action);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), "Pause and practice commands are local-training only");
        EXPECT_EQ(world_to_json(world), before);
    }
}

TEST(ModeRule, HostedWorldsAcceptEveryOtherAction) {
    World world = starting_world();
    world.identity.mode = WorldMode::Hosted;
    // Ordered so earlier steps set up later ones: the bought web server is deployed as WEB-02,
    // isolated, resumed, isolated again and restored, and DisableUser precedes EnableUser.
    const Action sequence[] = {
        {Type::Buy, "web"},         {Type::Deploy, "WEB-02"},     {Type::BlockSource, "203.0.113.5"},
        {Type::Isolate, "WEB-02"},  {Type::Resume, "WEB-02"},     {Type::Isolate, "WEB-02"},
        {Type::Restore, "WEB-02"},  {Type::RotateCredentials, ""}, {Type::DisableUser, ""},
        {Type::EnableUser, ""},     {Type::Segment, ""},          {Type::Patch, "WEB-01"},
    };
    for (const auto& action : sequence) {
        const Status result = act(world, action);
        // EXPECT rather than ASSERT, so every refused action is reported along with its error
        // text.
        EXPECT_TRUE(result.ok()) << "action " << static_cast<int>(action.type) << ": " << result.error();
    }
    EXPECT_EQ(world.cash, 10'000'000);  // 160 - 90 (web) - 20 (restore) - 40 (segment)
}

// Resume's recovery check and its alert resolution belong to local training.
TEST(ModeRule, ResumeChecksFootholdsAndResolvesAlertsOnlyInLocalTraining) {
    // Builds an isolated WEB-01 with a foothold and one open alert per host from the same source.
    // The test can then tell which host's alerts Resume resolves.
    const auto world_with_foothold = [](WorldMode mode) {
        World world = starting_world();
        world.identity.mode = mode;
        add_server(world, "web");
        world.servers[0].isolated = true;
        // The foothold is on WEB-01 only, so WEB-02 passes the recovery check.
        world.footholds = {{"WEB-01", "service", false, true}};
        world.alerts = {Alert{7, 5, "WEB-01", "192.0.2.41", "Authentication anomaly", "d", "warning", false},
                        Alert{9, 6, "WEB-02", "192.0.2.41", "Authentication anomaly", "d", "warning", false}};
        return world;
    };

    World training = world_with_foothold(WorldMode::LocalTraining);
    // In local training the foothold blocks reconnecting the host.
    const Status refused = act(training, {Type::Resume, "WEB-01"});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Recovery check failed: restore a clean backup before reconnecting this host.");
    ASSERT_TRUE(act(training, {Type::Resume, "WEB-02"}).ok()) << "a host without footholds";
    EXPECT_FALSE(training.alerts[0].resolved) << "another host's alert stays open";
    EXPECT_TRUE(training.alerts[1].resolved) << "the resumed host's alert is resolved";

    // Same world in hosted mode: Resume reconnects WEB-01 despite the foothold and resolves
    // neither alert.
    World hosted = world_with_foothold(WorldMode::Hosted);
    ASSERT_TRUE(act(hosted, {Type::Resume, "WEB-01"}).ok());
    EXPECT_FALSE(hosted.servers[0].isolated);
    EXPECT_FALSE(hosted.alerts[0].resolved);
    EXPECT_FALSE(hosted.alerts[1].resolved);
}

TEST(ModeRule, AHostedCampaignContainedByAnActionLeavesAlertsOpen) {
    World world = starting_world();
    world.identity.mode = WorldMode::Hosted;
    ASSERT_TRUE(start_campaign(world, "brute_force").ok());
    world.alerts = {Alert{7, 5, "WEB-01", "192.0.2.41", "Authentication anomaly", "d", "warning", false}};
    // Blocking the alert's source contains the campaign at once, clearing it and writing one
    // report. In a hosted world the matching alert still stays unresolved.
    ASSERT_TRUE(act(world, {Type::BlockSource, "192.0.2.41"}).ok());
    EXPECT_FALSE(world.campaign);
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_FALSE(world.alerts[0].resolved);
}

// ---- attacker decisions ------------------------------------------------------------------

TEST(AttackerDecisions, RefusalsAnswerInCheckOrderAndChangeNothing) {
    struct Row {
        const char* why;
        Prepare setup;
        std::string player;
        std::optional<u64> campaign_id;  // none: the running campaign's own id
        Op operation;
        std::string text;
    };
    const auto nothing = [](World&) {};
    // Resets the controller to its default, which the rows treat as an Npc campaign that refuses
    // every player decision.
    const auto npc = [](World& w) { w.campaign->controller = CampaignController{}; };
    // Pre-queues an operation so rows can test the queue check and its place in the order.
    const auto queued = [](World& w) { w.campaign->pending_operation = Op::AttemptInitialAccess; };
    // Rows pin the check order: campaign existence and id, Npc control and the controlling player
    // all return the unavailable text, then comes the queue, then the stage. Several rows pair a
    // failing check with input that would fail a later one, such as an intruder against a queued
    // campaign, to show which answers first.
    const Row rows[] = {
        {"no campaign running", [](World& w) { w.campaign.reset(); }, "rival", 1, Op::AttemptInitialAccess,
         kUnavailable},
        {"another campaign's id", nothing, "rival", 2, Op::AttemptInitialAccess, kUnavailable},
        {"an Npc campaign, even at the right stage", npc, "rival", std::nullopt, Op::AttemptInitialAccess,
         kUnavailable},
        {"an Npc campaign at the wrong stage answers no stage message", npc, "rival", std::nullopt,
         Op::TransferRecords, kUnavailable},
        {"the world's owner is not the campaign's player", nothing, "local-player", std::nullopt,
         Op::AttemptInitialAccess, kUnavailable},
        {"player ids are case-sensitive", nothing, "Rival", std::nullopt, Op::AttemptInitialAccess, kUnavailable},
        {"the player is checked before the queue", queued, "intruder", std::nullopt, Op::AttemptInitialAccess,
         kUnavailable},
        {"an operation is queued", queued, "rival", std::nullopt, Op::AttemptInitialAccess,
         "An operation is already queued"},
        {"the queue is checked before the stage", queued, "rival", std::nullopt, Op::CollectRecords,
         "An operation is already queued"},
        {"the previous stage's operation", nothing, "rival", std::nullopt, Op::EnumeratePublicService,
         "Operation is not available at this stage"},
        {"the next stage's operation", nothing, "rival", std::nullopt, Op::ExecuteSimulatedTask,
         "Operation is not available at this stage"},
        {"no operation belongs to Complete", [](World& w) { w.campaign->stage = AttackStage::Complete; }, "rival",
         std::nullopt, Op::TransferRecords, "Operation is not available at this stage"},
        {"no operation belongs to Contained", [](World& w) { w.campaign->stage = AttackStage::Contained; }, "rival",
         std::nullopt, Op::TransferRecords, "Operation is not available at this stage"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Every row starts from a player campaign waiting at InitialAccess, whose own operation is
        // AttemptInitialAccess.
        World world = player_campaign(AttackStage::InitialAccess);
        // Read before setup because one setup removes the campaign.
        const u64 id = world.campaign->id;
        row.setup(world);
        const std::string before = world_to_json(world);
        // A nullopt row uses the campaign's own id, so only the other fields are wrong.
        const Status result = attack(world, row.player, row.campaign_id.value_or(id), row.operation);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), row.text);
        EXPECT_EQ(world_to_json(world), before);
    }
}

TEST(AttackerDecisions, AWrongNetworkIsRefusedBeforeTheCampaignIsLookedAt) {
    World world = player_campaign(AttackStage::InitialAccess);
    // Only the letter case of the network id is wrong, and campaign and player are valid. The
    // refusal must therefore come from the network check, with nothing queued.
    const Decision elsewhere{"Local-Network", Decision::Attack{world.campaign->id, Op::AttemptInitialAccess}};
    const Status result = apply(world, Principal{"rival"}, elsewhere);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kUnavailable);
    EXPECT_EQ(world.campaign->pending_operation, std::nullopt);
}

// An accepted decision queues the operation and restarts the stage timer; it
// writes no event and runs no post-action review, in either mode.
TEST(AttackerDecisions, AnAcceptedDecisionQueuesTheOperationAndNothingElse) {
    // Runs in both modes to show a hosted world handles an attack decision the same way.
    for (const WorldMode mode : {WorldMode::LocalTraining, WorldMode::Hosted}) {
        SCOPED_TRACE(mode == WorldMode::Hosted ? "hosted" : "local training");
        World world = player_campaign(AttackStage::InitialAccess);
        world.identity.mode = mode;
        // The source is blocked: a review would contain the campaign at once.
        world.network.rules.push_back({"192.0.2.41", "*", "*", "deny"});
        // Copy of the event log, used to show the decision writes no event.
        const auto log = world.events;

        ASSERT_TRUE(attack(world, "rival", world.campaign->id, Op::AttemptInitialAccess).ok());
        ASSERT_TRUE(world.campaign);
        EXPECT_EQ(world.campaign->pending_operation, Op::AttemptInitialAccess);
        // The fixture moved the world to tick 30 after starting the campaign at 20, so 30 shows
        // the stage timer restarted at the decision.
        EXPECT_EQ(world.campaign->stage_since, 30u);
        EXPECT_EQ(world.campaign->stage, AttackStage::InitialAccess);
        EXPECT_EQ(world.events, log);
        // An empty timeline confirms no step ran.
        EXPECT_TRUE(world.campaign->timeline.empty());

        // A second decision while the first is pending is refused by the queue check.
        const Status second = attack(world, "rival", world.campaign->id, Op::AttemptInitialAccess);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error(), "An operation is already queued");
    }
}

TEST(AttackerDecisions, APlayerCampaignRunsOnlyQueuedStepsAfterTheStageWait) {
    World world = player_campaign(AttackStage::Reconnaissance);
    // Counts NETWORK_CONNECTION events, used here as the sign that a campaign step ran; each
    // matching event adds its bool as 1.
    const auto steps_taken = [&world] {
        int count = 0;
        for (const auto& event : world.events) count += event.event == EventKind::NETWORK_CONNECTION;
        return count;
    };

    // Nothing queued: the player's campaign waits however long it takes.
    for (int i = 0; i < 40; ++i) tick(world);
    // Forty ticks from the fixture's tick 30 reach 70.
    ASSERT_EQ(world.tick, 70u);
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance);
    EXPECT_EQ(steps_taken(), 0);

    // Queued at tick 70: the 8-second stage wait counts from the decision.
    ASSERT_TRUE(attack(world, "rival", world.campaign->id, Op::EnumeratePublicService).ok());
    // Ticks 71 to 77 stay in Reconnaissance because the wait counts from 70, so the step is due at
    // 78.
    while (world.tick < 77) {
        tick(world);
        ASSERT_EQ(world.campaign->stage, AttackStage::Reconnaissance) << "tick " << world.tick;
    }
    // At tick 78 (70 plus 8) the queued step runs, the queue empties, and the new stage's timer
    // starts at 78.
    tick(world);
    EXPECT_EQ(world.tick, 78u);
    EXPECT_EQ(world.campaign->stage, AttackStage::InitialAccess);
    EXPECT_EQ(world.campaign->pending_operation, std::nullopt);
    EXPECT_EQ(world.campaign->stage_since, 78u);
    EXPECT_EQ(steps_taken(), 1);

    // The next decision must name the new stage's operation.
    const Status stale = attack(world, "rival", world.campaign->id, Op::EnumeratePublicService);
    ASSERT_FALSE(stale.ok());
    EXPECT_EQ(stale.error(), "Operation is not available at this stage");
    EXPECT_TRUE(attack(world, "rival", world.campaign->id, Op::AttemptInitialAccess).ok());
}

}  // namespace
}  // namespace vantorr
