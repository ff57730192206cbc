/*
 * Tests the attack-campaign simulation from start to finish: starting a campaign, its progress
 * through the stages on the simulated rack, the containment checks made each tick, incident
 * reports and timelines, player-controlled campaigns, and worlds read back from damaged JSON.
 * Helpers at the top build worlds, such as a rack with an online database or a campaign already
 * started. Other helpers drive the clock with tick until a campaign reaches or leaves a stage,
 * capped at 500 ticks so a stalled campaign fails instead of hanging. Most tests are tables of
 * cases, and each case gets a fresh world, a change applied at a chosen stage, some ticks, and
 * then checks on that tick's events, the campaign record, footholds and reports. Every assertion
 * message carries the case's why text, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "actions.hpp"
#include "authority.hpp"
#include "campaign.hpp"
#include "enum_names.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "event_log.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using Change = std::function<void(World&)>;
// A change that does nothing, used by cases that leave the world as it is.
void nothing(World&) {}

// The starting world with an online internal database, DB-01, behind WEB-01.
World rack_with_database() {
    World world = starting_world();
    add_server(world, "database");
    // A server from add_server is not deployed until marked so, as the refusal case with an
    // undeployed web server shows; without this step DB-01 would be offline and discovery could
    // not list it.
    world.servers.back().deployed = true;
    return world;
}

// A campaign of `kind` started at tick 0 (against WEB-01, the only DMZ server).
World with_campaign(std::string_view kind, World world = starting_world()) {
    // The default world has WEB-01 as its only DMZ server, so that is the target. EXPECT rather
    // than ASSERT: a refused start is reported, but the world is still returned, and the caller's
    // later checks on world.campaign then fail.
    const Status started = start_campaign(world, kind);
    EXPECT_TRUE(started.ok()) << started;
    return world;
}

// Ticks until the campaign reaches `stage`, which has then just begun; false
// when the campaign ends or stalls first.
[[nodiscard]] bool reach_stage(World& world, AttackStage stage) {
    // The condition is checked before every tick, so a campaign already in the stage is not ticked
    // at all. The loop also stops when the campaign closes or after 500 ticks.
    for (int i = 0; i < 500 && world.campaign && world.campaign->stage != stage; ++i) tick(world);
    // Reports only whether the stage was reached, not which limit stopped the loop.
    return world.campaign && world.campaign->stage == stage;
}

// Ticks until the campaign leaves `stage`; returns false if it never does.
bool run_past_stage(World& world, AttackStage stage) {
    // Checks before each tick, so a campaign that has already left the stage returns true at once,
    // with no tick.
    for (int i = 0; i < 500; ++i) {
        // A campaign that closed during the stage also counts as having left it; this is how the
        // failed-entry cases get past InitialAccess.
        if (!world.campaign || world.campaign->stage != stage) return true;
        tick(world);
    }
    // Still in the stage after 500 ticks.
    return false;
}

// The events of the current tick, routine traffic left out.
std::vector<SecurityEvent> attacker_events_now(const World& world) {
    std::vector<SecurityEvent> found;
    for (const auto& event : world.events) {
        // Only events stamped with the current tick are kept, in log order, so callers see what
        // the last tick wrote. Routine traffic is the traffic written under the user visitor, as
        // in the timeline test.
        if (event.tick == world.tick && event.user != "visitor") found.push_back(event);
    }
    return found;
}

std::string kinds_of(const std::vector<SecurityEvent>& events) {
    std::string text;
    // Space-separated labels, added to assertion messages so that a failure lists every kind
    // written on that tick.
    for (const auto& event : events) text += std::string(label(event.event)) + " ";
    return text;
}

// The id must name a server in the rack, because the result of find_server is dereferenced
// directly; every caller passes an id it has just built or added.
Server& server(World& world, std::string_view id) { return *find_server(world, id); }

// A report with only its id set, used to fill world.reports or to mark a position in it.
IncidentReport report_with_id(u64 id) {
    IncidentReport report;
    report.id = id;
    return report;
}

void block(World& world, std::string source, std::string destination, std::string service,
           std::string action = "deny") {
    // In these tests "*" in source, destination or service matches anything, and the action
    // defaults to deny. A rule with any other action, such as monitor, does not stop a campaign
    // (see PerimeterCheck).
    world.network.rules.push_back(
        FirewallRule{std::move(source), std::move(destination), std::move(service), std::move(action)});
}

// ---- start ---------------------------------------------------------------------

TEST(StartCampaign, RefusesAndLeavesTheWorldUntouched) {
    struct Case {
        const char* why;
        Change setup;
        const char* kind;
        const char* refusal;
    };
    // A running campaign is reported before the kind is looked up. A target must be a deployed DMZ
    // server that is neither isolated nor in maintenance; an online internal server never counts.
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
             // DB-01 is deployed and online, yet the start is still refused because DB-01 is
             // internal.
             w.servers[0].isolated = true;
         },
         "brute_force", "Deploy and resume a web server first."},
        {"the only DMZ server is in maintenance", [](World& w) { w.servers[0].maintenance_until = 1; },
         "stolen_credential", "Deploy and resume a web server first."},
        {"the only other DMZ server is undeployed",
         [](World& w) {
             add_server(w, "web");
             // The added web server was never deployed, so isolating WEB-01 leaves no usable DMZ
             // server.
             w.servers[0].isolated = true;
         },
         "web_compromise", "Deploy and resume a web server first."},
    };
    for (const auto& c : cases) {
        World world = starting_world();
        c.setup(world);
        // A full copy taken after setup and compared with operator== after the call, so any write
        // at all fails the case, the random seed included.
        const World before = world;
        const Status status = start_campaign(world, c.kind);
        // Status(fail(...)) builds the expected failure, so the test compares both the failed
        // state and the exact refusal text.
        EXPECT_EQ(status, Status(fail(c.refusal))) << c.why;
        EXPECT_TRUE(world == before) << c.why << ": a refusal changes nothing, not even the seed";
    }
}

TEST(StartCampaign, CreatesTheCampaignRecordFromTheCatalogueAndPersona) {
    World world = rack_with_database();
    world.tick = 7;
    // The campaign id is taken from next_campaign, which the start then moves on by one, from 179
    // to 180.
    world.next_campaign = 179;
    // The first entry in discovered_credentials is the credential version current at the start,
    // here 3.
    world.user.credential.version = 3;
    // The start records sums over every server. Downtime is 4 + 6 = 10 seconds, and lost revenue
    // is 800'000 + (-5) = 799'995.
    world.servers[0].downtime = 4;
    world.servers[1].downtime = 6;
    world.servers[1].lost_revenue = -5;  // a hand-made figure: only its sum matters
    world.servers[0].lost_revenue = 800'000;
    // Recorded so the test can show that the start writes nothing to the event log.
    const auto events_before = world.events.size();

    ASSERT_TRUE(start_campaign(world, "web_compromise").ok());

    const AttackCampaign& c = *world.campaign;
    // A new campaign runs under the default controller and has no operation queued.
    EXPECT_EQ(c.controller, CampaignController{});
    EXPECT_FALSE(c.pending_operation.has_value());
    EXPECT_EQ(c.id, 179u);
    EXPECT_EQ(c.attacker, "night-shift");
    EXPECT_EQ(c.target, "WEB-01");
    EXPECT_EQ(c.source_ip, "192.0.2.219");
    EXPECT_EQ(c.objective, "Collect and transfer hosted data");
    // The campaign enters Reconnaissance at the current tick, 7. The stage lasts 12 seconds, and
    // the stealth and skill levels belong to this kind and persona.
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
    // web_compromise uses the persona at index 2 of world.attackers. Only that persona's attempt
    // count rises; index 0 stays at 0.
    EXPECT_EQ(world.attackers[2].attempts, 1u);
    EXPECT_EQ(world.attackers[0].attempts, 0u);
    EXPECT_EQ(world.events.size(), events_before) << "starting writes no event";
}

TEST(StartCampaign, SourceAddressCyclesThrough180Addresses) {
    // The last octet of the source address is 40 plus the campaign id modulo 180. Id 139 gives
    // 179, id 179 gives 219, id 180 wraps to 40, and id 181 gives 41.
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
    // One xorshift64 step: xor with the state shifted left 13, then right 7, then left 17. It
    // returns the new state.
    u64 next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

TEST(CampaignGenerator, LaterKindsAndEveryTargetComeFromTheSeed) {
    Xorshift reference{42};
    // Pins the reference sequence from seed 42, so a mismatch further down points at the world's
    // draws rather than at this copy.
    ASSERT_EQ(reference.next(), 45454805674u);
    ASSERT_EQ(reference.next(), 11532217803599905471u);
    ASSERT_EQ(reference.next(), 10021416941527320954u);

    World world = starting_world();
    add_server(world, "web");
    add_server(world, "database");  // internal: never a target
    add_server(world, "web");
    // Every server is deployed, so all three web servers start out as candidate targets.
    for (auto& s : world.servers) s.deployed = true;
    world.cash = 10'000 * kMicrosPerDollar;

    const char* const kinds[] = {"brute_force", "stolen_credential", "web_compromise"};
    // Candidate targets in rack order; each target draw indexes this list.
    std::vector<std::string> dmz{"WEB-01", "WEB-02", "WEB-03"};
    Xorshift expected{42};
    // Eight campaigns are run in turn. Each is contained at once by blocking its source, which
    // lets the next scheduled start follow.
    for (u64 id = 1; id <= 8; ++id) {
        if (id == 5) {
            // A scheduled start refused for want of a target has still drawn its kind.
            for (const char* host : {"WEB-01", "WEB-02", "WEB-03"}) {
                ASSERT_TRUE(apply_action(world, Action{Action::Type::Isolate, host}).ok());
            }
            // Ticks up to the scheduled start. With every web server isolated, the start is
            // refused and moved 60 ticks past the due tick.
            const u64 due = world.next_attack_tick;
            while (world.tick < due) tick(world);
            ASSERT_FALSE(world.campaign.has_value());
            EXPECT_EQ(world.next_attack_tick, due + 60);
            // The refused start used exactly one draw, which matches one step of the reference.
            expected.next();
            EXPECT_EQ(world.seed, expected.state) << "the refused start draws only its kind";
            // Fewer candidates from here on; rack order is kept.
            ASSERT_TRUE(apply_action(world, Action{Action::Type::Resume, "WEB-01"}).ok());
            ASSERT_TRUE(apply_action(world, Action{Action::Type::Resume, "WEB-03"}).ok());
            // WEB-02 stays isolated, so later targets are drawn modulo 2 from this shorter list.
            dmz = {"WEB-01", "WEB-03"};
        }
        // Allows up to 400 ticks for the next scheduled campaign to start.
        for (int i = 0; i < 400 && !world.campaign; ++i) tick(world);
        ASSERT_TRUE(world.campaign.has_value()) << "campaign " << id;
        // The first campaign is always brute_force and draws nothing for its kind. Later campaigns
        // draw the kind and then the target, and the seed check below shows there are no other
        // draws.
        const std::string kind = id == 1 ? "brute_force" : kinds[expected.next() % 3];
        const std::string target = dmz[expected.next() % dmz.size()];
        EXPECT_EQ(world.campaign->kind, kind) << "campaign " << id;
        EXPECT_EQ(world.campaign->target, target) << "campaign " << id;
        EXPECT_EQ(world.seed, expected.state) << "campaign " << id << ": no other draw in between";
        // Blocking the source through the player action contains the campaign inside the action
        // itself, before any tick.
        const Status blocked = apply_action(world, Action{Action::Type::BlockSource, world.campaign->source_ip});
        ASSERT_TRUE(blocked.ok()) << blocked;
        ASSERT_FALSE(world.campaign.has_value()) << "campaign " << id << " contained at the perimeter";
    }
}

// ---- initial access ----------------------------------------------------------------

TEST(InitialAccess, EachKindTakesItsPath) {
    struct Case {
        const char* why;
        const char* kind;
        Change setup;  // applied while waiting at InitialAccess
        bool gains_access;
        EventKind event;
        const char* user;
        const char* message;
    };
    const char* const ssh_success = "SSH session opened \xC2\xB7 unfamiliar source network";
    const char* const web_success = "Unexpected admin handler response \xC2\xB7 HTTP 200";
    const char* const failure = "Initial access failed: service or identity control rejected attempt.";
    // Rotation through the player action, so the version the campaign knows is no longer current.
    const auto rotate = [](World& w) { (void)apply_action(w, Action{Action::Type::RotateCredentials, ""}); };
    const auto disable = [](World& w) { w.user.enabled = false; };
    const auto disallow = [](World& w) { w.user.allowed_hosts.clear(); };
    // WEB-01 is servers[0] in the starting world.
    const auto patched = [](World& w) { w.servers[0].patched = true; };
    // Brute force needs a known, current and weak credential. A stolen credential need not be
    // weak, but it must be current, the user enabled and the target in allowed_hosts. A web
    // compromise needs only an unpatched target. Each failure is written as a FIREWALL_BLOCK under
    // user deploy.
    const Case cases[] = {
        {"password guessing with the weak known credential", "brute_force", nothing, true,
         EventKind::AUTH_LOGIN_SUCCESS, "deploy", ssh_success},
        {"password guessing after rotation", "brute_force", rotate, false, EventKind::FIREWALL_BLOCK, "deploy",
         failure},
        {"password guessing needs a weak credential even when known", "brute_force",
         [](World& w) { w.user.credential.weak = false; }, false, EventKind::FIREWALL_BLOCK, "deploy", failure},
        {"password guessing against a disabled user", "brute_force", disable, false, EventKind::FIREWALL_BLOCK,
         "deploy", failure},
        {"stolen credential does not need a weak one", "stolen_credential",
         [](World& w) { w.user.credential.weak = false; }, true, EventKind::AUTH_LOGIN_SUCCESS, "deploy",
         ssh_success},
        {"stolen credential after rotation", "stolen_credential", rotate, false, EventKind::FIREWALL_BLOCK,
         "deploy", failure},
        {"stolen credential with the rotated version learned later", "stolen_credential",
         [rotate](World& w) {
             rotate(w);
             // Learning the new version after rotation restores access: only the presence of the
             // current version in discovered_credentials matters.
             w.campaign->discovered_credentials.push_back(w.user.credential.version);
         },
         true, EventKind::AUTH_LOGIN_SUCCESS, "deploy", ssh_success},
        {"stolen credential against a disabled user", "stolen_credential", disable, false,
         EventKind::FIREWALL_BLOCK, "deploy", failure},
        {"stolen credential for a host the user may not administer", "stolen_credential", disallow, false,
         EventKind::FIREWALL_BLOCK, "deploy", failure},
        {"web compromise of an unpatched target", "web_compromise", nothing, true, EventKind::HTTP_REQUEST,
         "web-service", web_success},
        {"web compromise needs no account", "web_compromise",
         [disable, disallow](World& w) {
             disable(w);
             // The account is disabled and has no hosts, yet the web path still succeeds because
             // it uses no account.
             disallow(w);
         },
         true, EventKind::HTTP_REQUEST, "web-service", web_success},
        {"web compromise of a patched target, account usable or not", "web_compromise", patched, false,
         EventKind::FIREWALL_BLOCK, "deploy", failure},
    };
    for (const auto& c : cases) {
        // Each case starts a fresh campaign with the first campaign id, so every case expects the
        // same source address.
        World world = with_campaign(c.kind);
        ASSERT_TRUE(reach_stage(world, AttackStage::InitialAccess)) << c.why;
        c.setup(world);
        ASSERT_TRUE(run_past_stage(world, AttackStage::InitialAccess)) << c.why;

        const auto written = attacker_events_now(world);
        ASSERT_FALSE(written.empty()) << c.why;
        // The attempt's own event is the first one written on the tick the stage was left.
        const SecurityEvent& step = written[0];
        EXPECT_EQ(step.event, c.event) << c.why << ": " << kinds_of(written);
        EXPECT_EQ(step.user, c.user) << c.why;
        EXPECT_EQ(step.message, c.message) << c.why;
        EXPECT_EQ(step.host, "WEB-01") << c.why;
        EXPECT_EQ(step.destination, "WEB-01") << c.why;
        EXPECT_EQ(step.source_ip, "192.0.2.41") << c.why;
        if (c.gains_access) {
            ASSERT_TRUE(world.campaign.has_value()) << c.why;
            EXPECT_EQ(world.campaign->stage, AttackStage::Execution) << c.why;
            // The new foothold is not yet persistent. Its fourth field stays false until a later
            // stage sets it, as campaign_on_two_hosts shows for WEB-01.
            const Access foothold{"WEB-01", "service", true, false};
            EXPECT_EQ(world.campaign->current_access, std::vector<Access>{foothold}) << c.why;
            EXPECT_EQ(world.footholds, std::vector<Access>{foothold}) << c.why;
            EXPECT_EQ(world.campaign->affected_hosts, std::vector<std::string>{"WEB-01"}) << c.why;
        } else {
            // A failed attempt contains and closes the campaign on the same tick, leaving a single
            // Contained report and no foothold.
            EXPECT_FALSE(world.campaign.has_value()) << c.why << ": contained and closed in the same step";
            ASSERT_EQ(world.reports.size(), 1u) << c.why;
            EXPECT_EQ(world.reports[0].outcome, "Contained") << c.why;
            EXPECT_TRUE(world.footholds.empty()) << c.why;
        }
    }
}

// ---- containment ----------------------------------------------------------------------

TEST(PerimeterCheck, ContainsACampaignBeforeEntryEvenWhileItWaits) {
    struct Case {
        const char* why;
        const char* kind;
        AttackStage waiting_in;
        Change setup;
        bool contained;
    };
    // Denies every service from the campaign's source to any destination.
    const auto deny_attacker = [](World& w) { block(w, w.campaign->source_ip, "*", "*"); };
    // Before entry the perimeter is checked every tick, so a deny rule, an isolated target or a
    // target in maintenance contains the campaign partway through a wait. A rule limited to ssh
    // stops only the SSH kind, and a rule whose action is not deny stops nothing.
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
        // A new campaign is already in Reconnaissance, so no ticking is needed for that stage.
        if (c.waiting_in != AttackStage::Reconnaissance) {
            ASSERT_TRUE(reach_stage(world, c.waiting_in)) << c.why;
        }
        // Kept to show that time_to_contain runs from the campaign's start, not from the start of
        // the current stage.
        const u64 started = world.campaign->started;
        c.setup(world);
        tick(world);  // one second into the wait
        // A campaign that was not stopped must still be waiting in the same stage after the tick.
        if (!c.contained) {
            ASSERT_TRUE(world.campaign.has_value()) << c.why;
            EXPECT_EQ(world.campaign->stage, c.waiting_in) << c.why;
            continue;
        }
        EXPECT_FALSE(world.campaign.has_value()) << c.why;
        const auto written = attacker_events_now(world);
        // Containment at the perimeter writes exactly two events: the block, with an empty user,
        // then CAMPAIGN_ENDED.
        ASSERT_EQ(written.size(), 2u) << c.why << ": " << kinds_of(written);
        EXPECT_EQ(written[0].event, EventKind::FIREWALL_BLOCK) << c.why;
        EXPECT_EQ(written[0].message, "Perimeter denied connection; no initial access established.") << c.why;
        EXPECT_EQ(written[0].user, "") << c.why;
        EXPECT_EQ(written[1].event, EventKind::CAMPAIGN_ENDED) << c.why;
        ASSERT_EQ(world.reports.size(), 1u) << c.why;
        const IncidentReport& report = world.reports[0];
        EXPECT_EQ(report.outcome, "Contained") << c.why;
        // No access was gained, so the root cause uses the attempted-entry wording and the report
        // lists no host.
        EXPECT_TRUE(report.root_cause.starts_with("Attempted entry: ")) << c.why;
        EXPECT_TRUE(report.affected_hosts.empty()) << c.why;
        EXPECT_EQ(report.time_to_contain, world.tick - started) << c.why;
    }
}

// A campaign on WEB-01 that moved laterally to DB-01 and has just begun
// Collection: a persistent foothold on WEB-01, a session on DB-01.
World campaign_on_two_hosts() {
    World world = with_campaign("brute_force", rack_with_database());
    // EXPECT rather than ASSERT, so the world is still returned; callers assert on world.campaign
    // themselves.
    EXPECT_TRUE(reach_stage(world, AttackStage::Collection));
    // Returning early means the check below never reads an empty campaign.
    if (!world.campaign) return world;
    // WEB-01 holds the persistent foothold, with its fourth field true. DB-01 holds the session
    // opened by lateral movement.
    EXPECT_EQ(world.campaign->current_access,
              (std::vector<Access>{{"WEB-01", "service", true, true}, {"DB-01", "service", true, false}}));
    return world;
}

TEST(ContainmentCheck, OnlyALiveFootholdOnAUsableHostKeepsTheAttackerIn) {
    struct Case {
        const char* why;
        Change setup;
        bool contained;
    };
    // Builds a change that isolates the named server. The captured pointer must outlive the
    // change, which holds for the string literals passed here.
    const auto isolate = [](const char* id) { return [id](World& w) { server(w, id).isolated = true; }; };
    // A foothold keeps the campaign alive only while it is live and its host is not isolated.
    // Disabling the user ends DB-01's session but not WEB-01's persistence. A host in maintenance
    // holds the campaign without containing it, but only while its foothold is live.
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
        // One tick, enough for the containment check to run.
        tick(world);
        if (c.contained) {
            EXPECT_FALSE(world.campaign.has_value()) << c.why;
            ASSERT_FALSE(world.reports.empty()) << c.why;
            EXPECT_EQ(world.reports.back().outcome, "Contained") << c.why;
            // Both hosts reached during the campaign are listed, even though access to them is
            // gone.
            EXPECT_EQ(world.reports.back().affected_hosts, (std::vector<std::string>{"WEB-01", "DB-01"})) << c.why;
        } else {
            ASSERT_TRUE(world.campaign.has_value()) << c.why;
            // A held or surviving campaign is still in Collection after one tick, because that
            // stage lasts longer than a second.
            EXPECT_EQ(world.campaign->stage, AttackStage::Collection) << c.why;
        }
    }
}

TEST(ContainmentCheck, DisabledUserContainsOnlyABeforePersistenceCampaign) {
    // At Execution the only foothold is the session on WEB-01, and disabling the user ends it. By
    // Discovery, persistence is installed and survives.
    const std::pair<AttackStage, bool> cases[] = {
        {AttackStage::Execution, true},   // a session is the only foothold
        {AttackStage::Discovery, false},  // persistence is installed
    };
    for (const auto& [stage, contained] : cases) {
        World world = with_campaign("brute_force");
        ASSERT_TRUE(reach_stage(world, stage)) << enum_name(stage);
        world.user.enabled = false;
        tick(world);
        // Compares whether the campaign is gone with whether it should have been contained.
        EXPECT_EQ(!world.campaign.has_value(), contained) << "disabled at " << enum_name(stage);
    }
}

TEST(ContainmentCheck, MaintenanceOnTheOnlyLiveFootholdHoldsProgress) {
    World world = campaign_on_two_hosts();
    ASSERT_TRUE(world.campaign.has_value());
    // With WEB-01 isolated, DB-01's session is the only live foothold left.
    server(world, "WEB-01").isolated = true;
    server(world, "DB-01").maintenance_until = world.tick + 20;  // longer than the 8-second stage
    // Neither the stage clock nor the event counter may move while progress is held.
    const u64 since = world.campaign->stage_since;
    const u64 events_before = world.next_event;
    // Maintenance set to tick + 20 ends on the twentieth tick, so these 19 ticks all fall inside
    // it.
    for (int i = 0; i < 19; ++i) tick(world);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Collection);
    EXPECT_EQ(world.campaign->stage_since, since);
    EXPECT_EQ(world.next_event, events_before) << "no step, no event while held";

    tick(world);  // maintenance over: DB-01 online, the overdue step runs
    EXPECT_EQ(world.campaign->stage, AttackStage::Exfiltration);
    const auto written = attacker_events_now(world);
    ASSERT_EQ(written.size(), 1u) << kinds_of(written);
    EXPECT_EQ(written[0].host, "DB-01") << "only the online host stages records";
    EXPECT_EQ(written[0].message, "Bulk service records staged in a temporary archive");
}

// ---- discovery, lateral movement, exfiltration ---------------------------------------------

TEST(Discovery, ListsTheTargetAndEveryHostItCanReach) {
    World world = starting_world();
    // add_server names servers by kind and count, which gives WEB-02, DB-01, STORE-01, DB-02 and
    // DB-03 in that order.
    for (const char* kind : {"web", "database", "storage", "database", "database"}) add_server(world, kind);
    // WEB-02 stays undeployed; DB-01 isolated; STORE-01 in maintenance; DB-02 online; DB-03 behind a rule.
    for (auto& s : world.servers) s.deployed = s.id != "WEB-02";
    server(world, "DB-01").isolated = true;
    // Maintenance reaches far past the test's run, so STORE-01 stays out of reach the whole time.
    server(world, "STORE-01").maintenance_until = 10'000;
    // A deny rule on the discovery service from WEB-01 hides only DB-03.
    block(world, "WEB-01", "DB-03", "discovery");
    world.network.segmented = true;  // blocks SSH only, not discovery
    // The campaign starts only after the rack is set up, against WEB-01.
    world = with_campaign("stolen_credential", world);

    ASSERT_TRUE(reach_stage(world, AttackStage::LateralMovement));
    // Only the target and DB-02 are known. Each of the other hosts shows one reason discovery
    // skips a host: undeployed, isolated, in maintenance, or blocked by a rule.
    EXPECT_EQ(world.campaign->known_hosts, (std::vector<std::string>{"WEB-01", "DB-02"}));
    // The start recorded version 1, and discovery appends it again without removing the repeat.
    EXPECT_EQ(world.campaign->discovered_credentials, (std::vector<u64>{1, 1})) << "learned again, repeats kept";
    const auto written = attacker_events_now(world);
    // Discovery writes one event, with the target host as its source and "internal" as its
    // destination.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].source_ip, "WEB-01");
    EXPECT_EQ(written[0].destination, "internal");
    EXPECT_EQ(written[0].message, "Burst of internal service discovery connections");
}

TEST(Discovery, ADisabledUserYieldsNoCredential) {
    World world = with_campaign("brute_force");
    // Persistence is installed by now, so disabling the user does not contain it.
    ASSERT_TRUE(reach_stage(world, AttackStage::Discovery));
    // The user is disabled just as Discovery begins, so that step adds no credential and only the
    // version recorded at the start remains.
    world.user.enabled = false;
    ASSERT_TRUE(reach_stage(world, AttackStage::LateralMovement));
    EXPECT_EQ(world.campaign->discovered_credentials, std::vector<u64>{1});
}

TEST(LateralMovement, TriesEveryKnownHostWithTheSharedIdentity) {
    struct Case {
        const char* why;
        Change at_start;        // before discovery
        Change before_lateral;  // after discovery
        EventKind event;
        const char* message;
    };
    const char* const success = "Internal SSH session opened using shared deployment identity";
    const char* const denied = "Lateral administration denied by network policy or host isolation";
    const char* const rejected = "Lateral authentication rejected: credential or account scope invalid";
    const auto segment = [](World& w) { w.network.segmented = true; };
    // Sets a version the campaign never learned and makes it strong, without going through the
    // player action.
    const auto rotate = [](World& w) { w.user.credential = Credential{2, false}; };
    // Lateral movement tries DB-01 with the shared identity. Reachability is checked first:
    // segmentation or isolation gives FIREWALL_BLOCK even with a bad credential. Otherwise a stale
    // credential, a host outside allowed_hosts or a disabled user gives AUTH_LOGIN_FAILED.
    const Case cases[] = {
        {"open network, known credential", nothing, nothing, EventKind::AUTH_LOGIN_SUCCESS, success},
        {"segmented before discovery", segment, nothing, EventKind::FIREWALL_BLOCK, denied},
        {"DB-01 isolated after discovery", nothing, [](World& w) { server(w, "DB-01").isolated = true; },
         EventKind::FIREWALL_BLOCK, denied},
        {"credential rotated after discovery", nothing, rotate, EventKind::AUTH_LOGIN_FAILED, rejected},
        {"DB-01 outside the user's scope", nothing, [](World& w) { w.user.allowed_hosts = {"WEB-01"}; },
         EventKind::AUTH_LOGIN_FAILED, rejected},
        {"user disabled (WEB-01 persists)", nothing, [](World& w) { w.user.enabled = false; },
         EventKind::AUTH_LOGIN_FAILED, rejected},
        {"unreachable wins over a bad credential", segment, rotate, EventKind::FIREWALL_BLOCK, denied},
    };
    for (const auto& c : cases) {
        // brute_force against WEB-01 with DB-01 online, so discovery learns exactly those two
        // hosts.
        World world = with_campaign("brute_force", rack_with_database());
        c.at_start(world);
        ASSERT_TRUE(reach_stage(world, AttackStage::LateralMovement)) << c.why;
        EXPECT_EQ(world.campaign->known_hosts, (std::vector<std::string>{"WEB-01", "DB-01"})) << c.why;
        c.before_lateral(world);
        ASSERT_TRUE(run_past_stage(world, AttackStage::LateralMovement)) << c.why;

        ASSERT_TRUE(world.campaign.has_value()) << c.why;
        // Whatever the outcome, the campaign moves on to Collection.
        EXPECT_EQ(world.campaign->stage, AttackStage::Collection) << c.why;
        const auto written = attacker_events_now(world);
        ASSERT_EQ(written.size(), 1u) << c.why << ": " << kinds_of(written);
        // Comparing the JSON compares every field at once. The id is copied from the event itself,
        // so the other fields are fixed: host and destination DB-01, source WEB-01, user deploy.
        EXPECT_EQ(to_json(written[0]), to_json(SecurityEvent{written[0].id, world.tick, c.event, "DB-01",
                                                             "WEB-01", "DB-01", "deploy", c.message}))
            << c.why;
        // Only a successful login adds DB-01 to the affected hosts and the footholds.
        const bool gained = c.event == EventKind::AUTH_LOGIN_SUCCESS;
        const std::vector<std::string> affected =
            gained ? std::vector<std::string>{"WEB-01", "DB-01"} : std::vector<std::string>{"WEB-01"};
        EXPECT_EQ(world.campaign->affected_hosts, affected) << c.why;
        EXPECT_EQ(world.footholds.size(), gained ? 2u : 1u) << c.why;
        for (const auto& alert : world.alerts) {
            EXPECT_NE(alert.host, "DB-01") << c.why << ": a login from a host id raises no alert";
        }
    }
}

TEST(Exfiltration, TransfersFromEveryWorkingFootholdAndCompletesRegardless) {
    struct Case {
        const char* why;
        Change setup;
        std::vector<std::string> sources;
    };
    // Each working foothold transfers to the external address. A deny rule for that address stops
    // both transfers, a disabled user ends DB-01's session, and an https rule from DB-01 stops
    // only DB-01's transfer. The campaign reaches Complete whether or not anything moved.
    const Case cases[] = {
        {"both footholds transfer", nothing, {"WEB-01", "DB-01"}},
        {"deny rule for the external address", [](World& w) { block(w, "*", "203.0.113.88", "*"); }, {}},
        {"DB-01's session revoked; WEB-01 persists", [](World& w) { w.user.enabled = false; }, {"WEB-01"}},
        {"a rule for DB-01 only", [](World& w) { block(w, "DB-01", "*", "https"); }, {"WEB-01"}},
    };
    for (const auto& c : cases) {
        World world = campaign_on_two_hosts();
        ASSERT_TRUE(world.campaign.has_value()) << c.why;
        ASSERT_TRUE(reach_stage(world, AttackStage::Exfiltration)) << c.why;
        c.setup(world);
        ASSERT_TRUE(run_past_stage(world, AttackStage::Exfiltration)) << c.why;

        // Sources are collected in log order, which the expected lists give as WEB-01 before
        // DB-01.
        std::vector<std::string> sources;
        for (const auto& event : attacker_events_now(world)) {
            if (event.event == EventKind::DATA_TRANSFER) sources.push_back(event.host);
        }
        EXPECT_EQ(sources, c.sources) << c.why;
        ASSERT_TRUE(world.campaign.has_value()) << c.why << ": a completed campaign stays until contained";
        EXPECT_EQ(world.campaign->stage, AttackStage::Complete) << c.why;
        // Loss is 24 MB per transferring foothold: 48, 0, 24 and 24 across the cases.
        EXPECT_EQ(world.campaign->data_lost_mb, 24 * c.sources.size()) << c.why;
        // Completion writes its report at once, with no containment time, while the campaign stays
        // open.
        ASSERT_EQ(world.reports.size(), 1u) << c.why;
        EXPECT_EQ(world.reports[0].outcome, "Data transferred") << c.why;
        EXPECT_EQ(world.reports[0].data_lost_mb, 24 * c.sources.size()) << c.why;
        EXPECT_FALSE(world.reports[0].time_to_contain.has_value()) << c.why;
    }
}

// ---- incident reports ------------------------------------------------------------------

TEST(IncidentReport, ContainingACompletedCampaignReplacesItsReport) {
    // On containment, alerts are resolved in LocalTraining mode and left open in Hosted mode.
    const std::pair<WorldMode, bool> cases[] = {
        {WorldMode::LocalTraining, true},
        {WorldMode::Hosted, false},
    };
    for (const auto& [mode, resolves] : cases) {
        const auto why = std::string(enum_name(mode));
        World world = starting_world();
        world.identity.mode = mode;
        // The starting world schedules its own campaign, and 121 ticks run it to Complete, by
        // which point it has written its report.
        for (int i = 0; i < 121; ++i) tick(world);
        ASSERT_TRUE(world.campaign.has_value()) << why;
        ASSERT_EQ(world.campaign->stage, AttackStage::Complete) << why;
        ASSERT_EQ(world.reports.size(), 1u) << why;
        world.reports.push_back(report_with_id(77));  // a later report, to see where the new one goes

        // Thirty more ticks at Complete add no second report.
        for (int i = 0; i < 30; ++i) tick(world);
        EXPECT_EQ(world.reports.size(), 2u) << why << ": a completed campaign is reported once";
        EXPECT_TRUE(world.campaign.has_value()) << why;

        world.servers[0].isolated = true;
        tick(world);  // 152: the only live foothold's host is isolated
        EXPECT_FALSE(world.campaign.has_value()) << why;
        // The completed campaign's report is removed, and the containment report, which keeps id
        // 1, is appended after the later report, so the list stays at two.
        ASSERT_EQ(world.reports.size(), 2u) << why;
        EXPECT_EQ(world.reports[0].id, 77u) << why << ": the old report is gone";
        const IncidentReport& report = world.reports[1];
        EXPECT_EQ(report.id, 1u) << why;
        EXPECT_EQ(report.outcome, "Contained") << why;
        EXPECT_EQ(report.closed_tick, 152u) << why;
        // Closed at tick 152 with time_to_contain 107, so the campaign started at tick 45. The 24
        // MB lost during exfiltration is kept in the new report.
        EXPECT_EQ(report.time_to_contain, 107u) << why;
        EXPECT_EQ(report.time_to_detect, 18u) << why;
        EXPECT_EQ(report.data_lost_mb, 24u) << why;
        // The one second of downtime is the tick on which WEB-01 was isolated.
        EXPECT_EQ(report.downtime_seconds, 1u) << why;
        EXPECT_EQ(report.lost_revenue, 200'000) << why;
        ASSERT_FALSE(report.timeline.empty()) << why;
        EXPECT_EQ(report.timeline.back().message,
                  "Campaign contained. Inspect recovery requirements before resuming hosts.")
            << why;
        // The next scheduled campaign is due 240 ticks after containment.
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
    // With no affected host, the kind's text is wrapped as "Attempted entry: ... No access
    // established."; with one affected host, the text stands alone.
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
        // The campaign started at tick 0, so setting the tick to 30 makes time_to_contain 30.
        world.tick = 30;
        // Here affected_hosts alone decides the wording; no stage is actually run.
        if (c.gained) world.campaign->affected_hosts = {"WEB-01"};
        // Marking the stage Contained by hand lets finish_campaign write the report without any
        // ticking.
        world.campaign->stage = AttackStage::Contained;
        finish_campaign(world);
        ASSERT_EQ(world.reports.size(), 1u) << why;
        const IncidentReport& report = world.reports[0];
        EXPECT_EQ(report.root_cause, c.root_cause) << why;
        EXPECT_EQ(report.attacker, c.attacker) << why;
        EXPECT_FALSE(report.time_to_detect.has_value()) << why << ": no alert while it ran";
        EXPECT_EQ(report.time_to_contain, 30u) << why;
        // The recommendation list is the same for every kind and outcome.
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
    // DB-01 stays isolated for the campaign's whole run, and that isolation is what the report's
    // downtime counts.
    for (int i = 0; i < 10; ++i) tick(world);
    block(world, world.campaign->source_ip, "*", "*");
    tick(world);  // 11: contained at the perimeter
    ASSERT_EQ(world.reports.size(), 1u);
    // Eleven seconds of isolation on DB-01 at 400'000 each. The 100 seconds and 9'000'000 from
    // before the start are subtracted out.
    EXPECT_EQ(world.reports[0].downtime_seconds, 11u);
    EXPECT_EQ(world.reports[0].lost_revenue, 11 * 400'000);
}

TEST(IncidentReport, KeepsTheNewestTwentyReports) {
    World world = with_campaign("brute_force");
    // Fills the list to twenty with ids 1001 to 1020.
    for (u64 id = 1001; id <= 1020; ++id) world.reports.push_back(report_with_id(id));
    world.campaign->stage = AttackStage::Contained;
    // The new report, id 1, goes to the back and the oldest, 1001, is dropped, so 1002 becomes the
    // front.
    finish_campaign(world);
    ASSERT_EQ(world.reports.size(), 20u);
    EXPECT_EQ(world.reports.front().id, 1002u);
    EXPECT_EQ(world.reports.back().id, 1u);
}

TEST(CampaignTimeline, CopiesNewAttackerEventsAndKeepsTheNewest256) {
    World world = starting_world();
    world.tick = 5;
    // Written at tick 5, before the campaign starts at tick 6, so it must not be copied.
    emit(world, EventKind::PROCESS_STARTED, "WEB-01", "", "", "deploy", "before the campaign");
    world.tick = 6;
    ASSERT_TRUE(start_campaign(world, "brute_force").ok());
    std::vector<u64> attacker_ids;
    // Each round writes one attacker event under deploy and one routine request under visitor;
    // only the attacker event belongs in the timeline.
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

    // That makes 273 attacker events in all, of which the timeline keeps the last 256.
    attack(270);
    update_timeline(*world.campaign, world);
    EXPECT_EQ(copied(), std::vector<u64>(attacker_ids.end() - 256, attacker_ids.end()));
}

// ---- player-driven campaigns -------------------------------------------------------------

TEST(PlayerCampaign, RunsOnlyItsQueuedOperationAfterTheWait) {
    World world = with_campaign("brute_force");
    // Under a player controller, stages advance only on operations the player queues.
    world.campaign->controller = CampaignController{CampaignController::Kind::Player, "mallory"};
    const Principal mallory{"mallory"};
    // Queues an operation as a Decision for this network and campaign, applied as the player's
    // principal; a refusal fails the test.
    const auto queue = [&](AttackOperation operation) {
        const Decision decision{world.identity.network_id, Decision::Attack{world.campaign->id, operation}};
        const Status status = apply(world, mallory, decision);
        ASSERT_TRUE(status.ok()) << status;
    };

    // Fifty idle ticks with nothing queued.
    for (int i = 0; i < 50; ++i) tick(world);
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance) << "nothing queued, nothing done";
    EXPECT_EQ(world.next_event, 2u + 8u) << "only routine traffic was written";

    queue(AttackOperation::EnumeratePublicService);  // at tick 50: the 8-second wait restarts
    for (int i = 0; i < 7; ++i) tick(world);
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance);
    // Eight seconds after the operation was queued at tick 50, it runs and clears the queue, and
    // the new stage starts at 58.
    tick(world);  // 58
    EXPECT_EQ(world.campaign->stage, AttackStage::InitialAccess);
    EXPECT_FALSE(world.campaign->pending_operation.has_value());
    EXPECT_EQ(world.campaign->stage_since, 58u);

    for (int i = 0; i < 30; ++i) tick(world);  // 88: no guessing without an operation
    EXPECT_EQ(world.campaign->stage, AttackStage::InitialAccess);
    queue(AttackOperation::AttemptInitialAccess);
    std::vector<u64> failures;
    // Ticks until the stage is left, collecting the tick of each failed login along the way.
    for (int i = 0; i < 100 && world.campaign && world.campaign->stage == AttackStage::InitialAccess; ++i) {
        tick(world);
        for (const auto& event : attacker_events_now(world)) {
            if (event.event == EventKind::AUTH_LOGIN_FAILED) failures.push_back(event.tick);
        }
    }
    // Eight guesses fail two seconds apart, from 90 to 104, and access is gained by tick 108.
    EXPECT_EQ(failures, (std::vector<u64>{90, 92, 94, 96, 98, 100, 102, 104}));
    EXPECT_EQ(world.tick, 108u);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Execution);

    for (int i = 0; i < 60; ++i) tick(world);
    EXPECT_EQ(world.campaign->stage, AttackStage::Execution) << "each stage waits for its own operation";
}

TEST(PlayerCampaign, WithNothingQueuedTheClockDoesNotCheckThePerimeter) {
    World world = with_campaign("brute_force");
    world.campaign->controller = CampaignController{CampaignController::Kind::Player, "mallory"};
    // An automatic campaign would be contained by this rule within one tick.
    block(world, world.campaign->source_ip, "*", "*");
    // Twenty ticks with nothing queued: no stage change and no perimeter check.
    for (int i = 0; i < 20; ++i) tick(world);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance);
}

// ---- damaged worlds ----------------------------------------------------------------------

TEST(DamagedWorld, ReadingRefusesNamesTheProgramDoesNotKnow) {
    struct Case {
        const char* why;
        std::function<void(nlohmann::json&)> damage;
        const char* named;  // nullptr: reads fine
    };
    const Case cases[] = {
        {"an intact world with a campaign", [](nlohmann::json&) {}, nullptr},
        {"a campaign whose attacker names no persona",
         [](nlohmann::json& j) { j["campaign"]["attacker"] = "ghost-crew"; }, "ghost-crew"},
        {"a server of a kind not in the catalogue", [](nlohmann::json& j) { j["servers"][0]["kind"] = "mainframe"; },
         "mainframe"},
    };
    for (const auto& c : cases) {
        // Each case round-trips a world with a running campaign through JSON text, then damages
        // one field before reading it back.
        nlohmann::json json = nlohmann::json::parse(world_to_json(with_campaign("brute_force")));
        c.damage(json);
        const auto read = read_world(json);
        if (!c.named) {
            EXPECT_TRUE(read.ok()) << c.why << ": " << read.error();
            continue;
        }
        ASSERT_FALSE(read.ok()) << c.why;
        // The error text must contain the unknown value.
        EXPECT_NE(read.error().find(c.named), std::string::npos) << c.why << ": " << read.error();
    }
}

TEST(DamagedWorld, ACampaignAgainstAMissingServerEndsWithoutCrashing) {
    struct Case {
        const char* kind;
        bool target_authorised;
    };
    // Every kind, with and without the missing id in the user's allowed_hosts.
    const Case cases[] = {
        {"brute_force", false}, {"brute_force", true},       {"stolen_credential", false},
        {"stolen_credential", true}, {"web_compromise", false}, {"web_compromise", true},
    };
    for (const auto& c : cases) {
        const std::string why = std::string(c.kind) + (c.target_authorised ? ", target authorised" : "");
        World world = with_campaign(c.kind);
        // Points the campaign at a server id the rack does not have and makes it the only known
        // host.
        world.campaign->target = "WEB-99";
        world.campaign->known_hosts = {"WEB-99"};
        if (c.target_authorised) world.user.allowed_hosts.push_back("WEB-99");
        for (int i = 0; i < 200; ++i) tick(world);
        // Within 200 ticks the campaign must be closed, and its report must be the first,
        // Contained, with id 1.
        ASSERT_FALSE(world.reports.empty()) << why;
        EXPECT_EQ(world.reports[0].id, 1u) << why;
        EXPECT_EQ(world.reports[0].outcome, "Contained") << why;
    }
}

}  // namespace
}  // namespace vantorr
