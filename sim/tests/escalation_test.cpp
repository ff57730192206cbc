/*
 * Tests the escalation rule set next to the classic one. It covers how a run is built, its own
 * random generator and threat schedule, and each rule that changes play: advisories, leaked
 * credentials, income from internal services, web shells, repeated transfers and charged recovery.
 * It then covers saving the world as JSON and the defender's view. The helpers set the attack and
 * threat schedules to kNever, so nothing fires on its own, and the tests call threats, detection,
 * actions and clock steps in the order they want. Several tests run the same steps under both rule
 * sets to show where the results differ.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "accept_world.hpp"
#include "action_fixtures.hpp"
#include "detection.hpp"
#include "escalation.hpp"
#include "escalation_rules.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "money.hpp"
#include "run_settings.hpp"
#include "tick.hpp"
#include "view.hpp"

namespace vantorr {
namespace {

namespace rules = escalation_rules;

// An escalation run with no campaign and no threat due, so that a test
// decides what happens and when.
World quiet_escalation_world(Pace pace = Pace::standard) {
    // An escalation run built from the default seed. Both schedules are then set to kNever, so
    // only the test starts campaigns or threats.
    World world = new_run_world(RunSettings{RuleSet::escalation, pace, kDefaultRunSeed}).value();
    world.next_attack_tick = kNever;
    world.escalation->next_threat_tick = kNever;
    return world;
}

// The classic world has no escalation state to quiet, so only its attack schedule needs setting to
// kNever.
World quiet_classic_world() {
    World world = starting_world();
    world.next_attack_tick = kNever;
    return world;
}

void run_ticks(World& world, u64 n) {
    for (u64 i = 0; i < n; ++i) tick(world);
}

std::size_t count_events(const World& world, EventKind kind) {
    return static_cast<std::size_t>(
        std::count_if(world.events.begin(), world.events.end(), [&](const SecurityEvent& e) { return e.event == kind; }));
}

const Alert* find_alert(const World& world, std::string_view title, std::string_view host) {
    for (const auto& alert : world.alerts) {
        if (alert.title == title && alert.host == host) return &alert;
    }
    return nullptr;
}

// Ticks until the running campaign holds a foothold (or ends): at most a few minutes.
void tick_until_foothold(World& world) {
    // The 600-tick limit stops the loop when a campaign never gets in. The loop also ends once the
    // campaign is gone, so callers must check world.campaign afterwards.
    for (int i = 0; i < 600 && world.campaign && world.campaign->current_access.empty(); ++i) tick(world);
}

// A threat at the next second, with its alerts, as the clock raises them.
void threat_next_second(World& world, void (*threat)(World&)) {
    // Moves the clock forward first, so the threat's events carry a new tick that detect will
    // examine. A threat at the current tick could be mixed up with events already handled.
    world.tick += 1;
    threat(world);
    detect(world);
}

Action action(Action::Type type, std::string argument = {}) { return Action{type, std::move(argument)}; }

// ---- the run and its generator ----------------------------------------------------------

TEST(EscalationRun, StartsWithItsStateAndClassicStartsWithout) {
    // A classic run has no escalation state, and its saved JSON has no "escalation" key at all.
    const World classic = new_run_world(RunSettings{}).value();
    EXPECT_FALSE(classic.escalation);
    EXPECT_EQ(world_to_json(classic).find("\"escalation\""), std::string::npos);

    const World escalation = new_run_world(RunSettings{RuleSet::escalation, Pace::calm, 9}).value();
    ASSERT_TRUE(escalation.escalation);
    EXPECT_EQ(escalation.escalation->ruleset_version, rules::kRulesVersion);
    EXPECT_EQ(escalation.escalation->pace, Pace::calm);
    // Seed 9 is kept as world.seed unchanged, because escalation draws from its own generator.
    EXPECT_EQ(escalation.seed, 9u);  // the classic generator is left as it was seeded
    // Apart from its own state, an escalation run starts as the classic one.
    World without = escalation;
    // With the escalation state removed, the run must equal a classic run built from the same
    // seed. This shows the rule set adds state but changes nothing else at the start.
    without.escalation.reset();
    EXPECT_EQ(without, new_run_world(RunSettings{RuleSet::classic, Pace::standard, 9}).value());
}

TEST(EscalationRun, GeneratorIsNeverZeroAndDiffersFromTheWorldSeed) {
    // The one seed the mix sends to 0 (the finaliser keeps 0 at 0).
    const u64 mixed_to_zero = u64{0} - rules::kGeneratorMix;
    for (u64 seed : {u64{1}, u64{42}, mixed_to_zero, ~u64{0}}) {
        const u64 state = escalation_generator_seed(seed);
        EXPECT_NE(state, 0u) << seed;
        EXPECT_NE(state, seed) << seed;
    }
    EscalationState state = new_escalation_state(42, Pace::standard, 0);
    // A zero state would keep the generator at zero for good, so 10,000 draws are checked for a
    // non-zero result.
    for (int i = 0; i < 10'000; ++i) ASSERT_NE(draw_escalation(state), 0u);
}

TEST(EscalationRun, ThreatsComeOnTheirScheduleWithoutDrawingTheClassicGenerator) {
    // The calm pace stretches every delay by kCalmPaceFactor, and the standard pace uses a factor
    // of 1. The same bounds are checked under both.
    const struct {
        Pace pace;
        u64 factor;
    } paces[] = {{Pace::standard, 1}, {Pace::calm, rules::kCalmPaceFactor}};
    for (const auto& [pace, factor] : paces) {
        for (u64 seed = 1; seed <= 50; ++seed) {
            // Across 50 seeds, the first threat of a run started at tick 1000 must fall between
            // the earliest and latest first delay, scaled by the pace.
            const EscalationState start = new_escalation_state(seed, pace, 1000);
            EXPECT_GE(start.next_threat_tick, 1000 + rules::kFirstThreatEarliest * factor);
            EXPECT_LE(start.next_threat_tick, 1000 + rules::kFirstThreatLatest * factor);
        }
        World world = quiet_escalation_world(pace);
        world.escalation->next_threat_tick = world.tick;
        const u64 classic_seed = world.seed;
        // Running one due threat must raise exactly one of the two counters, leave world.seed
        // untouched, and schedule the next threat within the scaled interval.
        run_due_threat(world);
        EXPECT_EQ(world.seed, classic_seed);
        EXPECT_EQ(world.escalation->advisories + world.escalation->leaks, 1u);
        EXPECT_GE(world.escalation->next_threat_tick, world.tick + rules::kThreatIntervalShortest * factor);
        EXPECT_LE(world.escalation->next_threat_tick, world.tick + rules::kThreatIntervalLongest * factor);
    }
}

// Attacks are set to kNever but threats are left on their schedule, so an hour of clock steps
// shows how often the generator brings each kind of threat.
TEST(EscalationRun, AnHourBringsBothThreatsRoughlyInProportion) {
    World world = new_run_world(RunSettings{RuleSet::escalation, Pace::standard, kDefaultRunSeed}).value();
    world.next_attack_tick = kNever;
    run_ticks(world, 3600);
    const u64 threats = world.escalation->advisories + world.escalation->leaks;
    // 3600 s hold between 13 and 24 threats at 150 to 270 s apart.
    EXPECT_GE(threats, 13u);
    EXPECT_LE(threats, 24u);
    EXPECT_GT(world.escalation->advisories, 0u);
    EXPECT_GT(world.escalation->leaks, 0u);
}

// ---- each rule on a small world ------------------------------------------------------------

TEST(EscalationRules, AnAdvisoryUnpatchesEveryWebServerUntilItsPatchCompletes) {
    // Buying web and database adds WEB-02 and DB-01, and then every server is marked patched. This
    // way only the advisory can clear the patched flag.
    World world = quiet_escalation_world();
    world.cash = 1000 * kMicrosPerDollar;
    ASSERT_TRUE(act(world, action(Action::Type::Buy, "web")));
    ASSERT_TRUE(act(world, action(Action::Type::Buy, "database")));
    for (auto& server : world.servers) server.patched = true;

    threat_next_second(world, issue_advisory);
    EXPECT_FALSE(server(world, "WEB-01").patched);
    EXPECT_FALSE(server(world, "WEB-02").patched);
    EXPECT_TRUE(server(world, "DB-01").patched);  // internal services are not the web tier
    // The advisory writes one event for each web server, and here there are two web servers.
    EXPECT_EQ(count_events(world, EventKind::SECURITY_ADVISORY), 2u);
    const Alert* alert = find_alert(world, kAdvisoryAlertTitle, "WEB-01");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->severity, "warning");
    EXPECT_FALSE(alert->resolved);

    // Patching WEB-01 and letting kPatchSeconds ticks pass marks it patched and resolves its
    // advisory alert. WEB-02's alert stays open because nothing patched WEB-02.
    ASSERT_TRUE(act(world, action(Action::Type::Patch, "WEB-01")));
    run_ticks(world, kPatchSeconds);
    EXPECT_TRUE(server(world, "WEB-01").patched);
    EXPECT_TRUE(find_alert(world, kAdvisoryAlertTitle, "WEB-01")->resolved);
    EXPECT_FALSE(find_alert(world, kAdvisoryAlertTitle, "WEB-02")->resolved);
}

// Unlike the classic detection rule, which marks the campaign detected on any alert, the alerts
// raised by advisories and leaks leave detected unset. Containing the campaign by blocking its
// source also leaves both threat alerts open.
TEST(EscalationRules, ThreatAlertsNeitherDetectACampaignNorCloseWithIt) {
    World world = quiet_escalation_world();
    ASSERT_TRUE(start_campaign(world, CampaignKind::StolenCredential));
    threat_next_second(world, issue_advisory);
    threat_next_second(world, leak_credential);
    ASSERT_TRUE(world.campaign);
    EXPECT_FALSE(world.campaign->detected);
    EXPECT_FALSE(world.campaign->detected_at);
    ASSERT_TRUE(act(world, action(Action::Type::BlockSource, world.campaign->source_ip)));
    EXPECT_FALSE(world.campaign);  // contained at the perimeter
    EXPECT_FALSE(find_alert(world, kAdvisoryAlertTitle, "WEB-01")->resolved);
    EXPECT_FALSE(find_alert(world, kExposureAlertTitle, "IDENTITY")->resolved);
}

TEST(EscalationRules, AStolenCredentialCampaignKnowsOnlyALeakedVersion) {
    const struct {
        const char* name;
        bool leak;
        bool rotate_after_leak;
        bool gets_in;
    } cases[] = {
        {"leak, no rotation", true, false, true},
        {"leak, then a rotation", true, true, false},
        {"no leak: nothing to sign in with", false, false, false},
    };
    for (const auto& c : cases) {
        World world = quiet_escalation_world();
        // With cash at 0, the rotation fee pushes cash below zero instead of refusing the action.
        // The expected balance is minus kRotationFee dollars.
        world.cash = 0;  // a rotation is charged even so
        if (c.leak) leak_credential(world);
        if (c.rotate_after_leak) {
            ASSERT_TRUE(act(world, action(Action::Type::RotateCredentials)));
            EXPECT_EQ(world.cash, -rules::kRotationFee * kMicrosPerDollar) << c.name;
        }
        ASSERT_TRUE(start_campaign(world, CampaignKind::StolenCredential));
        tick_until_foothold(world);
        // The campaign counts as inside only if it still exists and holds access. A campaign that
        // was contained also reads as not inside.
        const bool got_in = world.campaign && !world.campaign->current_access.empty();
        EXPECT_EQ(got_in, c.gets_in) << c.name;
        if (c.gets_in) continue;
        // Turned away at the door, as after a rotation in classic: the
        // rejected attempt is logged and the campaign ends contained.
        EXPECT_FALSE(world.campaign) << c.name;
        ASSERT_FALSE(world.reports.empty()) << c.name;
        EXPECT_EQ(world.reports.back().outcome, "Contained") << c.name;
        // The rejected attempt is recognised by its event kind together with its exact message.
        const auto door = std::find_if(world.events.begin(), world.events.end(), [](const SecurityEvent& e) {
            return e.event == EventKind::FIREWALL_BLOCK &&
                   e.message == "Initial access failed: service or identity control rejected attempt.";
        });
        EXPECT_NE(door, world.events.end()) << c.name;
    }
}

TEST(EscalationRules, RotationAnswersTheExposureAlert) {
    World world = quiet_escalation_world();
    threat_next_second(world, leak_credential);
    ASSERT_FALSE(find_alert(world, kExposureAlertTitle, "IDENTITY")->resolved);
    // The leak records credential version 1 as the leaked one. The rotation then resolves the
    // exposure alert but leaves that record in place.
    EXPECT_EQ(world.escalation->leaked_version, 1u);
    ASSERT_TRUE(act(world, action(Action::Type::RotateCredentials)));
    EXPECT_TRUE(find_alert(world, kExposureAlertTitle, "IDENTITY")->resolved);
    EXPECT_EQ(world.escalation->leaked_version, 1u);  // still the record of what leaked
}

// Each case changes one thing after a database server is bought and deployed. In escalation,
// losing the account or the online web server cuts the database's 24 in earnings and leaves only
// its cost of 6. For example, with the account disabled the rate is 10 − 6 = 4, while classic
// still earns 10 + 18 = 28.
TEST(EscalationRules, InternalServicesEarnNothingWithoutTheAccountOrAnOnlineWebServer) {
    // Rates in whole dollars a minute: web 12 − 2, database 24 − 6.
    const struct {
        const char* name;
        Action first;
        i64 escalation_rate;
        i64 classic_rate;
    } cases[] = {
        {"account disabled", action(Action::Type::DisableUser), 10 - 6, 10 + 18},
        {"web server isolated", action(Action::Type::Isolate, "WEB-01"), -2 - 6, -2 + 18},
        {"web server patching", action(Action::Type::Patch, "WEB-01"), -2 - 6, -2 + 18},
        {"nothing changed", action(Action::Type::Pause), 10 + 18, 10 + 18},
    };
    for (const auto& c : cases) {
        for (const bool escalation : {true, false}) {
            World world = escalation ? quiet_escalation_world() : quiet_classic_world();
            world.cash = 1000 * kMicrosPerDollar;
            ASSERT_TRUE(act(world, action(Action::Type::Buy, "database")));
            ASSERT_TRUE(act(world, action(Action::Type::Deploy, "DB-01")));
            ASSERT_TRUE(act(world, c.first));
            // Pause is sent twice so that the second call resumes the run. This gives a base case
            // where nothing has changed.
            if (c.first.type == Action::Type::Pause) {
                ASSERT_TRUE(act(world, c.first));  // and resumed: nothing changed
            }
            EXPECT_EQ(net_per_min(world), escalation ? c.escalation_rate : c.classic_rate) << c.name;
            tick(world);
            const Server& db = server(world, "DB-01");
            // A starved database stays online, so its downtime is 0, but it loses a second's share
            // of its 24 dollars a minute each tick. That is 24/60 of a dollar after the single
            // tick.
            const bool starved = escalation && c.escalation_rate < 10 + 18;
            EXPECT_EQ(db.downtime, 0u) << c.name;
            EXPECT_EQ(db.lost_revenue, starved ? 24 * kMicrosPerDollar / 60 : 0) << c.name;
        }
    }
}

TEST(EscalationRules, AWebShellOutlivesTheDisabledAccountButNotIsolation) {
    for (const bool escalation : {true, false}) {
        World world = escalation ? quiet_escalation_world() : quiet_classic_world();
        ASSERT_TRUE(start_campaign(world, CampaignKind::WebCompromise));
        tick_until_foothold(world);
        ASSERT_TRUE(world.campaign);
        ASSERT_EQ(world.footholds.size(), 1u);
        // In escalation, a web compromise gets the web-shell privilege instead of "service", which
        // is the privilege it gets in classic.
        EXPECT_EQ(world.footholds[0].privilege, escalation ? kWebShellPrivilege : "service");

        // Disabling the account ends the classic foothold and so its campaign. In escalation the
        // web shell's session stays live, and the USER_DISABLED event warns about internal service
        // income.
        ASSERT_TRUE(act(world, action(Action::Type::DisableUser)));
        // Classic: the session dies with the account and the campaign is contained.
        EXPECT_EQ(world.campaign.has_value(), escalation);
        if (!escalation) continue;
        EXPECT_TRUE(world.footholds[0].session);
        EXPECT_TRUE(is_live(world.footholds[0], world.user));
        const SecurityEvent& notice = world.events.back();
        EXPECT_EQ(notice.event, EventKind::USER_DISABLED);
        EXPECT_NE(notice.message.find("Internal services earn nothing"), std::string::npos);

        ASSERT_TRUE(act(world, action(Action::Type::Isolate, "WEB-01")));
        EXPECT_FALSE(world.campaign);
        EXPECT_EQ(world.reports.back().outcome, "Contained");
        // The shell itself goes with the restore, as any foothold does.
        ASSERT_TRUE(act(world, action(Action::Type::Restore, "WEB-01")));
        // The restore completes only after kRestoreSeconds clock steps, and only then must the
        // list of footholds be empty.
        run_ticks(world, kRestoreSeconds);
        EXPECT_TRUE(world.footholds.empty());
    }
}

// A persistent foothold on WEB-01 one tick before its transfer.
World about_to_transfer(bool escalation) {
    World world = campaign_with_foothold(true);
    world.next_attack_tick = kNever;
    if (escalation) {
        world.escalation = new_escalation_state(world.seed, Pace::standard, world.tick);
        world.escalation->next_threat_tick = kNever;
    }
    AttackCampaign& c = *world.campaign;
    c.stage = AttackStage::Exfiltration;
    // Sets stage_since so that a single further tick brings the elapsed time in this stage up to
    // stage_seconds. For example, at tick 100 with stage_seconds 30, stage_since is 71, and tick
    // 101 is 30 seconds later.
    c.stage_since = world.tick - c.stage_seconds + 1;
    return world;
}

TEST(EscalationRules, EveryMegabyteCostsAndACompletedCampaignTransfersAgainEveryMinute) {
    World world = about_to_transfer(true);
    tick(world);
    ASSERT_EQ(world.campaign->stage, AttackStage::Complete);
    // One transfer takes 24 MB, so its cost is 24 times the dollars charged per megabyte, in
    // micros. The report written when the campaign completes carries the same figure.
    const i64 one_transfer = 24 * rules::kBreachDollarsPerMegabyte * kMicrosPerDollar;
    EXPECT_EQ(world.escalation->breach_cost, one_transfer);
    ASSERT_EQ(world.reports.size(), 1u);
    EXPECT_EQ(world.reports.back().breach_cost, one_transfer);

    // A completed campaign transfers again every kRepeatTransferSeconds. After one tick short of
    // that the total is still 24 MB, and the next tick brings it to 48 MB, a second DATA_TRANSFER
    // event and twice the cost.
    run_ticks(world, rules::kRepeatTransferSeconds - 1);
    EXPECT_EQ(world.campaign->data_lost_mb, 24u);
    tick(world);
    EXPECT_EQ(world.campaign->data_lost_mb, 48u);
    EXPECT_EQ(world.escalation->breach_cost, 2 * one_transfer);
    EXPECT_EQ(count_events(world, EventKind::DATA_TRANSFER), 2u);

    // Contained, it stops, and its report carries what it cost.
    ASSERT_TRUE(act(world, action(Action::Type::Isolate, "WEB-01")));
    // After isolation, two full repeat periods pass with no further cost. The campaign's report
    // records the outcome as Contained and carries the cost reached so far.
    run_ticks(world, 2 * rules::kRepeatTransferSeconds);
    EXPECT_EQ(world.escalation->breach_cost, 2 * one_transfer);
    EXPECT_EQ(world.reports.back().outcome, "Contained");
    EXPECT_EQ(world.reports.back().breach_cost, 2 * one_transfer);

    // Classic: one transfer, free, and no breach figure in its report.
    World classic = about_to_transfer(false);
    // The classic run gets the same ticks and then some, but it transfers only once. Its report
    // has no breach cost, and the JSON leaves out the key.
    run_ticks(classic, 1 + 2 * rules::kRepeatTransferSeconds);
    EXPECT_EQ(classic.campaign->data_lost_mb, 24u);
    EXPECT_FALSE(classic.reports.back().breach_cost);
    EXPECT_EQ(to_json(classic.reports.back()).find("breach_cost"), std::string::npos);
}

TEST(EscalationRules, RecoveryIsChargedEvenIntoNegativeCash) {
    for (const bool escalation : {true, false}) {
        World world = escalation ? quiet_escalation_world() : quiet_classic_world();
        // The server is isolated first, and cash is then set to 5 dollars, which is below the
        // restore fee.
        ASSERT_TRUE(act(world, action(Action::Type::Isolate, "WEB-01")));
        world.cash = 5 * kMicrosPerDollar;
        const Status restored = act(world, action(Action::Type::Restore, "WEB-01"));
        if (escalation) {
            ASSERT_TRUE(restored);
            // Escalation takes the fee even though it drives cash below zero. Classic refuses the
            // restore and leaves cash as it was.
            EXPECT_EQ(world.cash, (5 - kRestoreFee) * kMicrosPerDollar);
        } else {
            EXPECT_EQ(restored.error(), "Requires $20");
            EXPECT_EQ(world.cash, 5 * kMicrosPerDollar);
        }
    }
}

// ---- the saved world and the view --------------------------------------------------------------

TEST(EscalationWorld, RoundTripsThroughJsonAndOldSavesReadAsClassic) {
    World world = new_run_world(RunSettings{RuleSet::escalation, Pace::calm, 77}).value();
    // The calm pace spaces threats more widely, so 900 clock steps are run to make sure at least
    // one threat happened. The round trip then covers non-empty counters as well.
    run_ticks(world, 900);
    ASSERT_GT(world.escalation->advisories + world.escalation->leaks, 0u);
    const std::string json = world_to_json(world);
    auto read = accept_world(parse_json_text(json).value());
    ASSERT_TRUE(read.ok()) << read.error();
    // Reading the JSON back must give the same world, and writing that world again must give the
    // same text, byte for byte.
    EXPECT_EQ(read.value(), world);
    EXPECT_EQ(world_to_json(read.value()), json);

    // A save from before the rule sets has no "escalation" key at all.
    auto old = parse_json_text(world_to_json(starting_world())).value();
    ASSERT_FALSE(old.contains("escalation"));
    auto classic = accept_world(old);
    ASSERT_TRUE(classic.ok()) << classic.error();
    EXPECT_FALSE(classic.value().escalation);
    // A null "escalation" value reads as classic in the same way as a missing key.
    old["escalation"] = nullptr;
    EXPECT_FALSE(accept_world(old).value().escalation);
}

TEST(EscalationWorld, ADamagedStateIsRefusedInOneLine) {
    const World world = new_run_world(RunSettings{RuleSet::escalation, Pace::standard, 5}).value();
    auto json = parse_json_text(world_to_json(world)).value();
    const struct {
        const char* key;
        nlohmann::json value;
        const char* error;
    } cases[] = {
        {"generator", 0, "escalation.generator is 0; the generator would never move"},
        {"ruleset_version", 2,
         "escalation.ruleset_version 2 is not a version of the escalation rules this program knows (1)"},
        {"pace", "brisk", "unknown variant `brisk` at escalation.pace, expected one of `standard`, `calm`"},
    };
    for (const auto& c : cases) {
        auto damaged = json;
        // Each case damages one field of an otherwise valid escalation state. The whole world is
        // then refused with exactly that single-line message.
        damaged["escalation"][c.key] = c.value;
        const auto read = accept_world(damaged);
        ASSERT_FALSE(read.ok()) << c.key;
        EXPECT_EQ(read.error(), c.error);
    }
    // The generator may use every bit; other counters keep their bound.
    auto wide = json;
    // The generator may hold any non-zero value, including every bit set. Only 0 is refused, as
    // the first case shows.
    wide["escalation"]["generator"] = ~u64{0};
    EXPECT_TRUE(accept_world(wide).ok());
}

TEST(EscalationWorld, TheViewShowsThePaceAndTheBreachButNotTheSchedule) {
    World world = new_run_world(RunSettings{RuleSet::escalation, Pace::calm, 5}).value();
    leak_credential(world);
    world.escalation->breach_cost = 72 * kMicrosPerDollar;
    // The view is built for the local operator on the world's own network.
    const auto view = defender_view(world, local_operator(), world.identity.network_id);
    ASSERT_TRUE(view.ok());
    ASSERT_TRUE(view.value().escalation);
    const std::string json = view_to_json(view.value());
    // The escalation block of the view shows the rule version, pace, breach cost in micros, leaked
    // version and threat counters, in that order. The view must not contain next_threat_tick or
    // generator.
    EXPECT_NE(json.find(R"("escalation":{"ruleset_version":1,"pace":"calm","breach_cost":72000000,)"
                        R"("leaked_version":1,"advisories":0,"leaks":1},"alert_notices":)"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("next_threat_tick"), std::string::npos);
    EXPECT_EQ(json.find("generator"), std::string::npos);

    const World classic = starting_world();
    const std::string classic_json =
        view_to_json(defender_view(classic, local_operator(), classic.identity.network_id).value());
    EXPECT_EQ(classic_json.find("escalation"), std::string::npos);
    // The console's own members follow the detection rule directly.
    EXPECT_NE(classic_json.find(R"("window_seconds":60},"alert_notices":)"), std::string::npos)
        << classic_json.substr(classic_json.size() - 80);
}

}  // namespace
}  // namespace vantorr
