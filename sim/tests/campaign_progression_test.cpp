// The kill-chain steps: initial access, discovery, lateral movement, exfiltration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions.hpp"
#include "campaign_fixtures.hpp"
#include "json_write.hpp"

namespace vantorr {
namespace {

// ---- initial access ----------------------------------------------------------------

TEST(InitialAccess, EachKindTakesItsPath) {
    struct Case {
        const char* why;
        const char* kind;
        Prepare setup;  // applied while waiting at InitialAccess
        bool gains_access;
        EventKind event;
        const char* user;
        const char* message;
    };
    const char* const ssh_success = "SSH session opened \xC2\xB7 unfamiliar source network";
    const char* const web_success = "Unexpected admin handler response \xC2\xB7 HTTP 200";
    const char* const failure = "Initial access failed: service or identity control rejected attempt.";
    // Rotation through the player action leaves the campaign holding a version that is no longer
    // current.
    const auto rotate = [](World& w) { (void)apply_action(w, Action{Action::Type::RotateCredentials, ""}); };
    const auto disable = [](World& w) { w.user.enabled = false; };
    const auto disallow = [](World& w) { w.user.allowed_hosts.clear(); };
    // WEB-01 is servers[0] in the starting world.
    const auto patched = [](World& w) { w.servers[0].patched = true; };
    // Brute force needs a known, current and weak credential. A stolen credential may be strong,
    // but it must be current, the user enabled and the target allowed. A web compromise needs only
    // an unpatched target. Each failure is a FIREWALL_BLOCK under user deploy with the same text.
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
             // Learning the rotated version later is enough: access depends only on the current
             // version being in discovered_credentials.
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
             // No usable account, yet the web path succeeds, since it never logs in.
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
        // The change lands during the InitialAccess wait, before the attempt is made.
        c.setup(world);
        ASSERT_TRUE(run_past_stage(world, AttackStage::InitialAccess)) << c.why;

        const auto written = attacker_events_now(world);
        ASSERT_FALSE(written.empty()) << c.why;
        // The attempt's event is the first one written on the tick the stage was left.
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
            // The new foothold is not persistent yet, since its fourth field is false. Persistence
            // is set later, as the two-host fixture's WEB-01 shows.
            const Access foothold{"WEB-01", "service", true, false};
            EXPECT_EQ(world.campaign->current_access, std::vector<Access>{foothold}) << c.why;
            EXPECT_EQ(world.footholds, std::vector<Access>{foothold}) << c.why;
            EXPECT_EQ(world.campaign->affected_hosts, std::vector<std::string>{"WEB-01"}) << c.why;
        } else {
            // A failed attempt contains and closes the campaign in the same tick, so exactly one
            // Contained report remains and no foothold.
            EXPECT_FALSE(world.campaign.has_value()) << c.why << ": contained and closed in the same step";
            ASSERT_EQ(world.reports.size(), 1u) << c.why;
            EXPECT_EQ(world.reports[0].outcome, "Contained") << c.why;
            EXPECT_TRUE(world.footholds.empty()) << c.why;
        }
    }
}

// ---- discovery, lateral movement, exfiltration ---------------------------------------------

TEST(Discovery, ListsTheTargetAndEveryHostItCanReach) {
    World world = starting_world();
    // add_server names servers by kind and count: WEB-02, DB-01, STORE-01, DB-02, DB-03.
    for (const char* kind : {"web", "database", "storage", "database", "database"}) add_server(world, kind);
    // WEB-02 stays undeployed; DB-01 isolated; STORE-01 in maintenance; DB-02 online; DB-03 behind a rule.
    for (auto& s : world.servers) s.deployed = s.id != "WEB-02";
    server(world, "DB-01").isolated = true;
    // Maintenance reaches well past the test, so STORE-01 stays unreachable throughout.
    server(world, "STORE-01").maintenance_until = 10'000;
    // Deny on the discovery service from WEB-01 hides DB-03 alone.
    block(world, "WEB-01", "DB-03", "discovery");
    world.network.segmented = true;  // blocks SSH only, not discovery
    // The campaign is started only after the rack is prepared, so it targets WEB-01.
    world = with_campaign("stolen_credential", world);

    ASSERT_TRUE(reach_stage(world, AttackStage::LateralMovement));
    // Only the target and DB-02 survive, and each excluded host shows one reason a host is
    // skipped.
    EXPECT_EQ(world.campaign->known_hosts, (std::vector<std::string>{"WEB-01", "DB-02"}));
    // The start already recorded version 1, and discovery appends the same version again.
    EXPECT_EQ(world.campaign->discovered_credentials, (std::vector<u64>{1, 1})) << "learned again, repeats kept";
    const auto written = attacker_events_now(world);
    // Discovery writes a single event from the target host toward "internal".
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].source_ip, "WEB-01");
    EXPECT_EQ(written[0].destination, "internal");
    EXPECT_EQ(written[0].message, "Burst of internal service discovery connections");
}

TEST(Discovery, ADisabledUserYieldsNoCredential) {
    World world = with_campaign("brute_force");
    // Persistence is installed by now, so disabling the user does not contain it.
    ASSERT_TRUE(reach_stage(world, AttackStage::Discovery));
    // Disabled as Discovery begins, so the step adds nothing and only the version recorded at the
    // start is left.
    world.user.enabled = false;
    ASSERT_TRUE(reach_stage(world, AttackStage::LateralMovement));
    EXPECT_EQ(world.campaign->discovered_credentials, std::vector<u64>{1});
}

TEST(LateralMovement, TriesEveryKnownHostWithTheSharedIdentity) {
    struct Case {
        const char* why;
        Prepare at_start;        // before discovery
        Prepare before_lateral;  // after discovery
        EventKind event;
        const char* message;
    };
    const char* const success = "Internal SSH session opened using shared deployment identity";
    const char* const denied = "Lateral administration denied by network policy or host isolation";
    const char* const rejected = "Lateral authentication rejected: credential or account scope invalid";
    const auto segment = [](World& w) { w.network.segmented = true; };
    // Sets an unlearned, strong version directly on the user, bypassing the player action.
    const auto rotate = [](World& w) { w.user.credential = Credential{2, false}; };
    // Reachability is judged before the credential: segmentation or isolation yields
    // FIREWALL_BLOCK even with a bad credential. A reachable DB-01 then rejects a stale
    // credential, a host outside allowed_hosts or a disabled user with AUTH_LOGIN_FAILED.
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
        // With DB-01 online beside WEB-01, discovery learns exactly those two hosts.
        World world = with_campaign("brute_force", rack_with_database());
        c.at_start(world);
        ASSERT_TRUE(reach_stage(world, AttackStage::LateralMovement)) << c.why;
        EXPECT_EQ(world.campaign->known_hosts, (std::vector<std::string>{"WEB-01", "DB-01"})) << c.why;
        c.before_lateral(world);
        ASSERT_TRUE(run_past_stage(world, AttackStage::LateralMovement)) << c.why;

        ASSERT_TRUE(world.campaign.has_value()) << c.why;
        // The campaign reaches Collection whether or not the login worked.
        EXPECT_EQ(world.campaign->stage, AttackStage::Collection) << c.why;
        const auto written = attacker_events_now(world);
        ASSERT_EQ(written.size(), 1u) << c.why << ": " << kinds_of(written);
        // Comparing JSON checks every field at once. The id comes from the event, and the rest is
        // fixed: host and destination DB-01, source WEB-01, user deploy.
        EXPECT_EQ(to_json(written[0]), to_json(SecurityEvent{written[0].id, world.tick, c.event, "DB-01",
                                                             "WEB-01", "DB-01", "deploy", c.message}))
            << c.why;
        // Only a successful login adds DB-01 to affected hosts and footholds.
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
        Prepare setup;
        std::vector<std::string> sources;
    };
    // Each working foothold sends 24 MB to the external address. Blocking that address stops both,
    // a disabled user removes DB-01's session, and an https rule from DB-01 stops only DB-01. The
    // stage completes either way.
    const Case cases[] = {
        {"both footholds transfer", nothing, {"WEB-01", "DB-01"}},
        {"deny rule for the external address", [](World& w) { block(w, "*", "203.0.113.88", "*"); }, {}},
        {"DB-01's session revoked; WEB-01 persists", [](World& w) { w.user.enabled = false; }, {"WEB-01"}},
        {"a rule for DB-01 only", [](World& w) { block(w, "DB-01", "*", "https"); }, {"WEB-01"}},
    };
    for (const auto& c : cases) {
        // Starts in Collection with persistence on WEB-01 and a session on DB-01.
        World world = campaign_on_two_hosts();
        ASSERT_TRUE(world.campaign.has_value()) << c.why;
        ASSERT_TRUE(reach_stage(world, AttackStage::Exfiltration)) << c.why;
        c.setup(world);
        ASSERT_TRUE(run_past_stage(world, AttackStage::Exfiltration)) << c.why;

        std::vector<std::string> sources;
        // Collected in log order, which the expected lists fix as WEB-01 then DB-01.
        for (const auto& event : attacker_events_now(world)) {
            if (event.event == EventKind::DATA_TRANSFER) sources.push_back(event.host);
        }
        EXPECT_EQ(sources, c.sources) << c.why;
        ASSERT_TRUE(world.campaign.has_value()) << c.why << ": a completed campaign stays until contained";
        EXPECT_EQ(world.campaign->stage, AttackStage::Complete) << c.why;
        // Loss is 24 MB per source: 48, 0, 24 and 24 across the cases.
        EXPECT_EQ(world.campaign->data_lost_mb, 24 * c.sources.size()) << c.why;
        // Completion writes a Data transferred report straight away, without a containment time,
        // and the campaign stays open.
        ASSERT_EQ(world.reports.size(), 1u) << c.why;
        EXPECT_EQ(world.reports[0].outcome, "Data transferred") << c.why;
        EXPECT_EQ(world.reports[0].data_lost_mb, 24 * c.sources.size()) << c.why;
        EXPECT_FALSE(world.reports[0].time_to_contain.has_value()) << c.why;
    }
}

}  // namespace
}  // namespace vantorr
