// The after-action review of a report: the grade and its reasons for each
// kind of incident, missed signals proven by the core's own search, and
// what the defender did against the recommendations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment.hpp"
#include "enum_names.hpp"
#include "query.hpp"

namespace vantorr {
namespace {

const std::vector<std::string> kFourRecommendations = {
    "Rotate the shared deployment credential; an IP block does not revoke a session.",
    "Isolate and restore affected hosts to remove endpoint persistence.",
    "Segment DMZ from internal administration to limit lateral movement.",
    "Patch exposed web services during planned maintenance.",
};

constexpr const char* kAttacker = "192.0.2.41";

SecurityEvent event(u64 id, u64 tick, EventKind kind, std::string host, std::string source, std::string user,
                    std::string message = "") {
    return SecurityEvent{id, tick, kind, std::move(host), std::move(source), "", std::move(user), std::move(message)};
}

// A campaign started at tick 100; its attack events come from kAttacker.
struct ReportBuilder {
    IncidentReport report;
    u64 next_id = 1;
    ReportBuilder() {
        report.id = 3;
        report.outcome = "Contained";
        report.root_cause = "Weak, reused deployment credential on an exposed SSH service";
        report.attacker = "Packet Rat";
        report.recommendations = kFourRecommendations;
    }
    ReportBuilder& attack(u64 at, EventKind kind, std::string host = "WEB-01") {
        report.timeline.push_back(event(next_id++, 100 + at, kind, std::move(host), kAttacker, "deploy"));
        return *this;
    }
    ReportBuilder& operator_did(u64 at, EventKind kind, std::string host, std::string message = "") {
        report.timeline.push_back(event(next_id++, 100 + at, kind, std::move(host), "127.0.0.1", "operator", std::move(message)));
        return *this;
    }
    ReportBuilder& blocked(u64 at) {
        report.timeline.push_back(event(next_id++, 100 + at, EventKind::SOURCE_BLOCKED, "FIREWALL", kAttacker, "operator"));
        return *this;
    }
    ReportBuilder& closed(u64 at, std::optional<u64> detect, bool contained) {
        report.timeline.push_back(event(next_id++, 100 + at, EventKind::CAMPAIGN_ENDED, "WEB-01", kAttacker, "system"));
        report.closed_tick = 100 + at;
        report.time_to_detect = detect;
        report.time_to_contain = contained ? std::optional<u64>(at) : std::nullopt;
        if (!contained) report.outcome = "Data transferred";
        return *this;
    }
    ReportBuilder& damage(std::vector<std::string> hosts, u64 mb, u64 downtime = 0, i64 lost = 0) {
        report.affected_hosts = std::move(hosts);
        report.data_lost_mb = mb;
        report.downtime_seconds = downtime;
        report.lost_revenue = lost;
        return *this;
    }
};

IncidentReport perimeter_stop() {
    return ReportBuilder().attack(8, EventKind::NETWORK_CONNECTION).attack(10, EventKind::AUTH_LOGIN_FAILED).blocked(12).attack(16, EventKind::FIREWALL_BLOCK).closed(16, std::nullopt, true).report;
}
IncidentReport slow_perimeter_stop() {
    return ReportBuilder().attack(8, EventKind::NETWORK_CONNECTION).blocked(40).attack(44, EventKind::FIREWALL_BLOCK).closed(44, 20, true).report;
}
IncidentReport foothold(u64 detect, u64 contain, bool restored) {
    ReportBuilder b;
    b.attack(8, EventKind::NETWORK_CONNECTION).attack(16, EventKind::AUTH_LOGIN_SUCCESS).attack(24, EventKind::PROCESS_STARTED);
    if (restored) b.operator_did(contain - 2, EventKind::SERVICE_STOPPED, "WEB-01", "Clean restore started · 15 seconds · $25");
    b.operator_did(contain, EventKind::HOST_ISOLATED, "WEB-01").closed(contain, detect, true).damage({"WEB-01"}, 0);
    return b.report;
}
IncidentReport breach_then_contained() {
    ReportBuilder b;
    b.attack(8, EventKind::NETWORK_CONNECTION).attack(16, EventKind::AUTH_LOGIN_SUCCESS).attack(70, EventKind::DATA_TRANSFER);
    b.operator_did(84, EventKind::SERVICE_STOPPED, "WEB-01", "Clean restore started · 15 seconds · $25");
    b.operator_did(85, EventKind::HOST_ISOLATED, "WEB-01").closed(85, 18, true).damage({"WEB-01"}, 24, 7, 1'400'000);
    return b.report;
}
IncidentReport never_detected() {
    ReportBuilder b;
    for (u64 at = 8; at <= 80; at += 8) b.attack(at, at < 16 ? EventKind::NETWORK_CONNECTION : EventKind::AUTH_LOGIN_SUCCESS);
    b.attack(84, EventKind::DATA_TRANSFER).closed(90, std::nullopt, false).damage({"WEB-01", "WEB-02"}, 48);
    return b.report;
}

struct GradeCase {
    const char* name;
    IncidentReport report;
    std::string grade;
    std::vector<std::string> reasons;
};

TEST(ReportReview, GradesEachKindOfIncidentWithItsReasons) {
    const std::vector<GradeCase> cases = {
        {"perimeter stop, quick", perimeter_stop(), "A",
         {"Stopped at the perimeter in 16 s (par 30 s): no access was established."}},
        {"perimeter stop, slow", slow_perimeter_stop(), "B",
         {"Stopped at the perimeter, but only after 44 s (par 30 s)."}},
        {"contained with a restore", foothold(20, 40, true), "B",
         {"Detected in 20 s, within the par of 30 s.", "Contained in 40 s, within the par of 60 s.",
          "The attacker got in: 1 host compromised (WEB-01).", "Every affected host was restored from a clean backup."}},
        {"contained without a restore", foothold(20, 40, false), "C",
         {"Detected in 20 s, within the par of 30 s.", "Contained in 40 s, within the par of 60 s.",
          "The attacker got in: 1 host compromised (WEB-01).", "No clean restore of WEB-01 before the campaign closed."}},
        {"detected late", foothold(45, 50, true), "C",
         {"Detected in 45 s, slower than the par of 30 s.", "Contained in 50 s, within the par of 60 s.",
          "The attacker got in: 1 host compromised (WEB-01).", "Every affected host was restored from a clean backup."}},
        {"breach then contained", breach_then_contained(), "F",
         {"Detected in 18 s, within the par of 30 s.", "Contained in 85 s, slower than the par of 60 s.",
          "The attacker got in: 1 host compromised (WEB-01).", "24 MB of data left the network.",
          "7 host-sec of downtime cost $1.40 in lost revenue.", "Every affected host was restored from a clean backup."}},
        {"never detected, not contained", never_detected(), "F",
         {"Never detected: no alert in 82 s of campaign.", "Not contained: the attacker finished the transfer sequence.",
          "The attacker got in: 2 hosts compromised (WEB-01, WEB-02).", "48 MB of data left the network.",
          "No clean restore of WEB-01, WEB-02 before the campaign closed."}},
    };
    for (const auto& c : cases) {
        const ReportReview review = review_report(c.report);
        EXPECT_EQ(review.grade, c.grade) << c.name;
        EXPECT_EQ(review.reasons, c.reasons) << c.name;
    }
}

TEST(ReportReview, ABreachContainedLaterNeverGradesAboveC) {
    // Everything else quick and clean: only the lost data counts against it.
    ReportBuilder b;
    b.attack(8, EventKind::AUTH_LOGIN_SUCCESS).attack(10, EventKind::DATA_TRANSFER);
    b.operator_did(11, EventKind::SERVICE_STOPPED, "WEB-01", "Clean restore started · 15 seconds · $25");
    b.operator_did(12, EventKind::HOST_ISOLATED, "WEB-01").closed(12, 9, true).damage({"WEB-01"}, 24);
    EXPECT_EQ(review_report(b.report).grade, "C");
    b.report.data_lost_mb = 0;
    EXPECT_EQ(review_report(b.report).grade, "B") << "the same incident without the transfer";
}

TEST(ReportReview, MissedSignalsAreTheAttacksEventsBeforeTheFirstAlertEachFoundByItsQuery) {
    const IncidentReport late = foothold(20, 40, true);  // alert at +20: two events came before it
    const ReportReview review = review_report(late);
    ASSERT_EQ(review.missed_signals.size(), 2u);
    EXPECT_EQ(review.missed_signals[0].query, "event = network_connection AND host = WEB-01 AND source_ip = 192.0.2.41");
    EXPECT_EQ(review.missed_signals[0].seconds_in, 8u);
    EXPECT_EQ(review.missed_signals[1].event, "AUTH_LOGIN_SUCCESS");

    // Undetected: every attack event may be missed, at most five distinct queries.
    const IncidentReport unseen = never_detected();
    const ReportReview blind = review_report(unseen);
    ASSERT_EQ(blind.missed_signals.size(), 3u) << "ten events, three distinct queries";
    EXPECT_EQ(blind.missed_signals[1].matches, 9u) << "the repeated login, found nine times";
    for (const auto& signal : blind.missed_signals) {
        const auto found = search(unseen.timeline, signal.query);
        ASSERT_TRUE(found.ok()) << signal.query;
        EXPECT_EQ(found.value().size(), signal.matches) << signal.query;
        EXPECT_EQ(label(found.value().front().event), signal.event) << signal.query;
    }
    EXPECT_TRUE(review_report(perimeter_stop()).missed_signals.size() == 3u)
        << "undetected perimeter stop: recon, failed login and the block itself";
}

TEST(ReportReview, AQueryLeavesOutValuesTheLanguageCannotHoldAndStillFindsItsEvent) {
    const SecurityEvent odd = event(9, 120, EventKind::DATA_TRANSFER, "WEB 01", "", "deploy");
    EXPECT_EQ(query_for(odd), "event = data_transfer");
    EXPECT_TRUE(search(std::vector<SecurityEvent>{odd}, query_for(odd)).value().size() == 1u);
}

TEST(ReportReview, WhatTheDefenderDidAgainstTheRecommendations) {
    ReportBuilder b;
    b.attack(8, EventKind::AUTH_LOGIN_SUCCESS).blocked(10);
    b.operator_did(12, EventKind::CREDENTIAL_ROTATED, "IDENTITY");
    b.operator_did(14, EventKind::SERVICE_STOPPED, "WEB-01", "Clean restore started · 15 seconds · $25");
    b.operator_did(15, EventKind::HOST_ISOLATED, "WEB-01").closed(15, 9, true).damage({"WEB-01"}, 0);
    const ReportReview review = review_report(b.report);
    std::vector<std::string> summaries;
    std::vector<u64> times;
    for (const auto& r : review.responses) {
        summaries.push_back(r.summary);
        times.push_back(r.seconds_in);
    }
    EXPECT_EQ(summaries, (std::vector<std::string>{"Blocked source 192.0.2.41", "Rotated the deployment credential",
                                                   "Started a clean restore of WEB-01", "Isolated WEB-01"}));
    EXPECT_EQ(times, (std::vector<u64>{10, 12, 14, 15}));
    EXPECT_EQ(review.acted_on, (std::vector<bool>{true, true, false, false}))
        << "rotated; isolated and restored; not segmented; not patched";
}

TEST(ReportReview, IsTheSameForTheSameReport) {
    const IncidentReport report = breach_then_contained();
    EXPECT_EQ(review_report(report), review_report(report));
}

}  // namespace
}  // namespace vantorr
