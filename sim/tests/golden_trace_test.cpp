#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actions.hpp"
#include "authority.hpp"
#include "enum_names.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// ---- a new world left alone ----------------------------------------------------------

struct TraceLine {
    u64 tick;
    EventKind kind;
    std::string host;
    std::string source_ip;
    std::string destination;
    std::string user;
    std::string message;
};

std::string shown(const TraceLine& line) {
    return std::to_string(line.tick) + " " + std::string(label(line.kind)) + " " + line.host + " " +
           line.source_ip + " -> " + line.destination + " [" + line.user + "] " + line.message;
}

std::string shown(const SecurityEvent& event) {
    return shown(TraceLine{event.tick, event.event, event.host, event.source_ip, event.destination, event.user,
                           event.message});
}

// Password guessing from 192.0.2.41 against WEB-01, started at 45: each
// stage waits 8 s except InitialAccess (20 s, failing a login every other
// second); with one server, lateral movement at 105 finds no one to try.
std::vector<TraceLine> left_alone_trace() {
    const std::string web = "WEB-01";
    const std::string attacker = "192.0.2.41";
    std::vector<TraceLine> trace{{53, EventKind::NETWORK_CONNECTION, web, attacker, web, "",
                                  "Inbound connection to public service"}};
    for (u64 at = 55; at <= 69; at += 2) {
        trace.push_back({at, EventKind::AUTH_LOGIN_FAILED, web, attacker, web, "deploy",
                         "SSH authentication rejected \xC2\xB7 invalid deployment credential"});
    }
    const std::vector<TraceLine> rest{
        {73, EventKind::AUTH_LOGIN_SUCCESS, web, attacker, web, "deploy",
         "SSH session opened \xC2\xB7 unfamiliar source network"},
        {81, EventKind::PROCESS_STARTED, web, attacker, "", "deploy",
         "Unexpected child process: service-worker \xE2\x86\x92 task-runner \xC2\xB7 unsigned executable"},
        {89, EventKind::FILE_CREATED, web, attacker, "", "deploy",
         "New recurring startup task registered: telemetry-sync"},
        {97, EventKind::NETWORK_CONNECTION, web, web, "internal", "deploy",
         "Burst of internal service discovery connections"},
        {113, EventKind::FILE_CREATED, web, web, "", "deploy", "Bulk service records staged in a temporary archive"},
        {121, EventKind::DATA_TRANSFER, web, web, "203.0.113.88", "deploy",
         "24 MB outbound transfer to unfamiliar external destination"},
        {121, EventKind::CAMPAIGN_ENDED, web, attacker, "", "system",
         "Observed transfer sequence ended. Affected hosts still require containment and clean recovery."},
    };
    trace.insert(trace.end(), rest.begin(), rest.end());
    return trace;
}

std::vector<std::string> shown_all(const std::vector<TraceLine>& lines) {
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(shown(line));
    return out;
}

template <class Events>
std::vector<std::string> shown_attacker_events(const Events& events) {
    std::vector<std::string> out;
    for (const auto& event : events) {
        if (event.tick > 0 && event.user != "visitor") out.push_back(shown(event));
    }
    return out;
}

TEST(LeftAlone, PasswordGuessingRunsTheWholeKillChainToTheTick) {
    World world = starting_world();
    std::vector<std::pair<u64, AttackStage>> stages;
    while (world.tick < 2000) {
        tick(world);
        if (!world.campaign) continue;
        if (stages.empty() || stages.back().second != world.campaign->stage) {
            stages.emplace_back(world.tick, world.campaign->stage);
        }
    }

    const std::vector<std::pair<u64, AttackStage>> expected_stages{
        {45, AttackStage::Reconnaissance}, {53, AttackStage::InitialAccess}, {73, AttackStage::Execution},
        {81, AttackStage::Persistence},    {89, AttackStage::Discovery},     {97, AttackStage::LateralMovement},
        {105, AttackStage::Collection},    {113, AttackStage::Exfiltration}, {121, AttackStage::Complete},
    };
    EXPECT_EQ(stages, expected_stages);
    const auto expected_events = shown_all(left_alone_trace());
    EXPECT_EQ(shown_attacker_events(world.events), expected_events);

    // Alerts: the fifth failure, the foreign login, the process and the transfer.
    struct RaisedBy {
        u64 tick;
        EventKind kind;
        const char* title;
    };
    const RaisedBy raised[] = {
        {63, EventKind::AUTH_LOGIN_FAILED, "Authentication anomaly"},
        {73, EventKind::AUTH_LOGIN_SUCCESS, "Unfamiliar authentication source"},
        {81, EventKind::PROCESS_STARTED, "Unexpected service child process"},
        {121, EventKind::DATA_TRANSFER, "Unusual outbound transfer"},
    };
    ASSERT_EQ(world.alerts.size(), std::size(raised));
    for (std::size_t i = 0; i < std::size(raised); ++i) {
        const Alert& alert = world.alerts[i];
        EXPECT_EQ(alert.tick, raised[i].tick) << raised[i].title;
        EXPECT_EQ(alert.title, raised[i].title);
        const SecurityEvent* cause = nullptr;
        for (const auto& event : world.events) {
            if (event.tick == raised[i].tick && event.event == raised[i].kind) cause = &event;
        }
        ASSERT_NE(cause, nullptr) << raised[i].title;
        EXPECT_EQ(alert.id, cause->id) << raised[i].title << ": an alert carries its event's id";
    }
    EXPECT_EQ(world.alerts[0].detail,
              "5 failed logins within 60s. Review successful authentications before choosing a response.");

    // One report at completion; the campaign stays, takes no further steps.
    ASSERT_EQ(world.reports.size(), 1u);
    const IncidentReport& report = world.reports[0];
    EXPECT_EQ(report.id, 1u);
    EXPECT_EQ(report.closed_tick, 121u);
    EXPECT_EQ(report.outcome, "Data transferred");
    EXPECT_EQ(report.root_cause, "Weak, reused deployment credential on an exposed SSH service");
    EXPECT_EQ(report.attacker, "Packet Rat");
    EXPECT_EQ(report.time_to_detect, 18u);
    EXPECT_FALSE(report.time_to_contain.has_value());
    EXPECT_EQ(report.affected_hosts, std::vector<std::string>{"WEB-01"});
    EXPECT_EQ(report.data_lost_mb, 24u);
    EXPECT_EQ(report.downtime_seconds, 0u);
    EXPECT_EQ(report.lost_revenue, 0);
    EXPECT_EQ(shown_attacker_events(report.timeline), expected_events);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Complete);
    EXPECT_EQ(world.next_attack_tick, 361u) << "scheduled, but blocked by the campaign that stays";
}

// ---- four hours with an operator ---------------------------------------------------------
//
// The script below plays a defender who reacts to the first campaigns and then
// walks away. Derivation of the expected summary (draws d1, d2, … of
// xorshift64 from seed 42; d2, d4, d6, d7, … mod 3 pick the kinds, the others
// pick targets among the online DMZ servers):
//
// 1  brute_force vs WEB-01 (.41) at 45, left alone as in the trace above:
//    alerts 63, 73, 81, 121 (event ids 17, 23, 25, 36: health checks at every
//    sixth tick are the only other events), Complete at 121. At 130 WEB-01 is
//    isolated: the post-action review finds no live foothold on a usable host
//    and closes it → Contained, closed 130, detect 45→63 = 18, contain 85,
//    24 MB. The restore (until 145) and the resume at 150 clean WEB-01. Next: 370.
// 2  d2 mod 3 = 1 stolen_credential vs WEB-01 (.42) at 370. Recon at 380; the
//    rotation at 385 makes the known version 1 stale, so entry fails at 390 →
//    Contained, closed 390, no alert (detect null), contain 20. Next: 630.
//    WEB-02 is bought and deployed at 400, DB-01 at 600.
// 3  d4 mod 3 = 1 stolen_credential, d5 mod 2 = 0 → WEB-01 (.43) at 630,
//    knowing version 2. Login 650 (alert, detect 20), process 660 (alert),
//    persistence 670; segmentation at 675; discovery 680 lists all three hosts;
//    lateral 690: WEB-02 gained (login from a host id: no alert), DB-01 denied
//    by segmentation; staging 700. WEB-01 isolated at 705, so at 710 only
//    WEB-02 transfers (alert) → Data transferred at 710. Disabling the user at
//    712 ends WEB-02's session: Contained, closed 712, contain 82, 24 MB,
//    downtime 706..712 = 7 s of WEB-01 (1,400,000 lost). Next: 952.
// 4  d6 mod 3 = 0 brute_force, d7 mod 2 = 1 → WEB-02 (.44) at 952. Failures at
//    962..976 (alert at the fifth, 970: detect 18); the credential is no
//    longer weak, so entry fails at 980 → Contained, contain 28. Next: 1220.
// 5  d8 mod 3 = 0 brute_force, d9 mod 2 = 0 → WEB-01 (.45) at 1220; blocking
//    192.0.2.45 at 1225 contains it in the review: detect null, contain 5.
// 6  practice web_compromise at 1300, d10 mod 2 = 1 → WEB-02 (.46). Entry at
//    1324 through the unpatched web service (no alert), process at 1336
//    (alert, detect 36); WEB-02 isolated at 1340 → Contained, contain 40. Next:
//    1580. WEB-01 is patched from 1400 to 1412.
// 7  d11 mod 3 = 0 brute_force, d12 mod 2 = 0 → WEB-01 (.47) at 1580: alert
//    1598, entry fails 1608 → Contained, detect 18, contain 28. Next: 1848.
// 8  d13 mod 3 = 1 stolen_credential, d14 mod 2 = 1 → WEB-02 (.48) at 1848:
//    login 1868, process 1878, lateral to WEB-01 at 1908, transfers from
//    WEB-02 and WEB-01 at 1928 (two alerts, 48 MB). Both hosts isolated at
//    1930 → Contained, detect 20, contain 82. Next: 2170.
// 9  d15 mod 3 = 1, d16 mod 2 = 1: the same against WEB-02 (.49) at 2170,
//    Complete at 2250; both hosts isolated at 3000 → Contained, contain 830.
//    Next: 3240. From here on nobody acts.
// 10 d17 mod 3 = 0 brute_force, d18 mod 2 = 1 → WEB-02 (.50) at 3240: alert
//    3258, fails 3268 (credential strong), detect 18, contain 28.
// 11 d19 mod 3 = 2 web_compromise, d20 mod 2 = 0 → WEB-01 (.51) at 3508:
//    WEB-01 is patched, entry fails at 3532 with no alert, contain 24.
// 12 d21 mod 3 = 1 stolen_credential, d22 mod 2 = 0 → WEB-01 (.52) at 3772:
//    runs to Complete at 3852 (48 MB) and stays, unattended, to the end.

struct ScriptStep {
    u64 at;  // applied after the clock step that reaches this tick
    Action::Type type;
    std::string argument;
};

std::vector<ScriptStep> defender_script() {
    using T = Action::Type;
    return {
        {130, T::Isolate, "WEB-01"},   {130, T::Restore, "WEB-01"},  {150, T::Resume, "WEB-01"},
        {385, T::RotateCredentials, ""}, {400, T::Buy, "web"},      {400, T::Deploy, "WEB-02"},
        {600, T::Buy, "database"},     {600, T::Deploy, "DB-01"},    {675, T::Segment, ""},
        {705, T::Isolate, "WEB-01"},   {712, T::DisableUser, ""},    {712, T::Restore, "WEB-01"},
        {730, T::EnableUser, ""},      {730, T::Resume, "WEB-01"},   {1225, T::BlockSource, "192.0.2.45"},
        {1300, T::Practice, "web_compromise"}, {1340, T::Isolate, "WEB-02"}, {1340, T::Restore, "WEB-02"},
        {1360, T::Resume, "WEB-02"},   {1400, T::Patch, "WEB-01"},   {1930, T::Isolate, "WEB-02"},
        {1930, T::Isolate, "WEB-01"},  {1930, T::Restore, "WEB-01"}, {1930, T::Restore, "WEB-02"},
        {1950, T::Resume, "WEB-01"},   {1950, T::Resume, "WEB-02"},  {3000, T::Isolate, "WEB-02"},
        {3000, T::Isolate, "WEB-01"},  {3000, T::Restore, "WEB-01"}, {3000, T::Restore, "WEB-02"},
        {3020, T::Resume, "WEB-01"},   {3020, T::Resume, "WEB-02"},
    };
}

constexpr u64 kFourHours = 4 * 60 * 60;

World play_script() {
    World world = starting_world();
    const auto script = defender_script();
    std::size_t next = 0;
    while (world.tick < kFourHours) {
        tick(world);
        for (; next < script.size() && script[next].at == world.tick; ++next) {
            const ScriptStep& step = script[next];
            const Decision decision{world.identity.network_id, Decision::Defend{Action{step.type, step.argument}}};
            const Status status = apply(world, local_operator(), decision);
            EXPECT_TRUE(status.ok()) << "script step " << next << " at tick " << step.at << ": " << status;
        }
    }
    EXPECT_EQ(next, script.size()) << "every script step ran";
    return world;
}

std::string optional_text(const std::optional<u64>& value) { return value ? std::to_string(*value) : "null"; }

std::string summary(const World& world) {
    std::ostringstream out;
    out << "world tick=" << world.tick << " cash=" << world.cash << " remainder=" << world.money_remainder
        << " seed=" << world.seed << " next_campaign=" << world.next_campaign
        << " next_attack_tick=" << world.next_attack_tick;
    if (world.campaign) out << " campaign=" << world.campaign->id << ":" << enum_name(world.campaign->stage);
    out << "\n";
    for (const auto& report : world.reports) {
        out << "report " << report.id << " " << report.outcome << " closed=" << report.closed_tick
            << " detect=" << optional_text(report.time_to_detect)
            << " contain=" << optional_text(report.time_to_contain) << " hosts=";
        for (std::size_t i = 0; i < report.affected_hosts.size(); ++i) {
            out << (i ? "," : "") << report.affected_hosts[i];
        }
        out << " data_mb=" << report.data_lost_mb << " downtime=" << report.downtime_seconds
            << " lost=" << report.lost_revenue << " | " << report.root_cause << "\n";
    }
    for (const auto& alert : world.alerts) {
        out << "alert " << alert.id << " tick=" << alert.tick << " " << alert.host << " " << alert.source_ip
            << (alert.resolved ? " resolved" : " open") << " | " << alert.title << "\n";
    }
    return out.str();
}

std::string expected_summary() {
    std::ifstream file(VANTORR_TEST_DATA "/golden_summary.txt");
    std::string text, line;
    while (std::getline(file, line)) {
        if (!line.empty() && line[0] != '#') text += line + "\n";
    }
    return text;
}

TEST(GoldenRun, FourHoursWithAScriptedDefenderMatchesTheCheckedInSummary) {
    const std::string expected = expected_summary();
    ASSERT_FALSE(expected.empty()) << "missing " VANTORR_TEST_DATA "/golden_summary.txt";
    EXPECT_EQ(summary(play_script()), expected);
}

TEST(GoldenRun, TheSameActionsAtTheSameTicksGiveTheSameWorldBytes) {
    EXPECT_EQ(world_to_json(play_script()), world_to_json(play_script()));
}

}  // namespace
}  // namespace vantorr
