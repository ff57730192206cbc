// The after-action review of a report: the grade and its reasons for each
// kind of incident, missed signals proven by the core's own search, and
// what the defender did against the recommendations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assessment.hpp"
#include "enum_names.hpp"
#include "query.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// Tests review_report by building an incident report and a world together, then checking the
// grade, the reason texts, the missed-signal queries and the defender's responses. ReportBuilder
// places attack events at seconds into a campaign that starts at tick 100. It records operator
// actions in the world rather than the timeline, and closed() ends the campaign and sets the
// detect and contain times. The preset functions chain these calls into typical incidents, and
// review_of hands both parts to review_report. The four recommendation texts are the list whose
// acted_on flags the last test checks.
const std::vector<std::string> kFourRecommendations = {
    "Rotate the shared deployment credential; an IP block does not revoke a session.",
    "Isolate and restore affected hosts to remove endpoint persistence.",
    "Segment DMZ from internal administration to limit lateral movement.",
    "Patch exposed web services during planned maintenance.",
};

// Source of every attack event and the target of blocked(); the expected reason texts and queries
// contain it verbatim.
constexpr const char* kAttacker = "192.0.2.41";

SecurityEvent event(u64 id, u64 tick, EventKind kind, std::string host, std::string source, std::string user,
                    std::string message = "") {
    // The fourth string field is always left empty, and the message defaults to empty.
    return SecurityEvent{id, tick, kind, std::move(host), std::move(source), "", std::move(user), std::move(message)};
}

// A campaign started at tick 100; its attack events come from kAttacker. The
// world holds the personas and the operator's recorded actions.
struct ReportBuilder {
    IncidentReport report;
    World world = starting_world();
    // Incremented once per timeline event, so ids are unique and follow insertion order.
    u64 next_id = 1;
    // Outcome starts as "Contained"; closed() replaces it when the campaign was not contained.
    ReportBuilder() {
        report.id = 3;
        report.outcome = "Contained";
        report.root_cause = "Weak, reused deployment credential on an exposed SSH service";
        report.attacker = "Packet Rat";
        report.recommendations = kFourRecommendations;
    }
    // `at` is seconds into the campaign, so the tick is 100 + at; every attack uses user "deploy"
    // and returns the builder for chaining.
    ReportBuilder& attack(u64 at, EventKind kind, std::string host = "WEB-01") {
        report.timeline.push_back(event(next_id++, 100 + at, kind, std::move(host), kAttacker, "deploy"));
        return *this;
    }
    // A response: only the recorded action counts, so the log event it
    // would write is left out.
    // `at` may be negative: a defence put in place before the campaign.
    ReportBuilder& operator_did(i64 at, ResponseKind kind, std::string target = "") {
        // A negative `at` such as -20 gives tick 80, twenty seconds before the campaign starts.
        world.operator_actions.push_back(OperatorAction{kind, std::move(target), static_cast<u64>(100 + at)});
        return *this;
    }
    ReportBuilder& blocked(u64 at) { return operator_did(at, ResponseKind::BlockSource, kAttacker); }
    // Appends the CAMPAIGN_ENDED event at 100 + at and sets closed_tick to match; a null `detect`
    // means no alert was ever raised. time_to_contain equals `at` only when contained, e.g.
    // closed(16, nullopt, true) gives closed_tick 116 and time_to_contain 16.
    ReportBuilder& closed(u64 at, std::optional<u64> detect, bool contained) {
        report.timeline.push_back(event(next_id++, 100 + at, EventKind::CAMPAIGN_ENDED, "WEB-01", kAttacker, "system"));
        report.closed_tick = 100 + at;
        report.time_to_detect = detect;
        report.time_to_contain = contained ? std::optional<u64>(at) : std::nullopt;
        if (!contained) report.outcome = "Data transferred";
        return *this;
    }
    // Overwrites all four damage fields each call; downtime and lost revenue default to zero.
    ReportBuilder& damage(std::vector<std::string> hosts, u64 mb, u64 downtime = 0, i64 lost = 0) {
        report.affected_hosts = std::move(hosts);
        report.data_lost_mb = mb;
        report.downtime_seconds = downtime;
        report.lost_revenue = lost;
        return *this;
    }
};

// Blocked at +12, which is tick 112, shown as 00:01:52 in the expected reason; closed at +16,
// inside the 30 s par. There is no detect time, so every attack event counts as missed.
ReportBuilder perimeter_stop() {
    ReportBuilder b;
    b.attack(8, EventKind::NETWORK_CONNECTION).attack(10, EventKind::AUTH_LOGIN_FAILED).blocked(12).attack(16, EventKind::FIREWALL_BLOCK).closed(16, std::nullopt, true);
    return b;
}
// Block at +40 (tick 140, 00:02:20) and close at +44 exceed the 30 s par, so the expected grade
// drops to B even though detection at 20 s is in time.
ReportBuilder slow_perimeter_stop() {
    ReportBuilder b;
    b.attack(8, EventKind::NETWORK_CONNECTION).blocked(40).attack(44, EventKind::FIREWALL_BLOCK).closed(44, 20, true);
    return b;
}
// Isolated at `contain`, which closes the campaign; restored `restore_after`
// seconds later, when given.
ReportBuilder foothold(u64 detect, u64 contain, std::optional<u64> restore_after) {
    // Attack events land at +8, +16 and +24, and isolation happens at `contain`, which is also the
    // close. For foothold(20, 40, 4) that means isolation at tick 140 (00:02:20) and a restore at
    // +44, four seconds after the close.
    ReportBuilder b;
    b.attack(8, EventKind::NETWORK_CONNECTION).attack(16, EventKind::AUTH_LOGIN_SUCCESS).attack(24, EventKind::PROCESS_STARTED);
    b.operator_did(static_cast<i64>(contain), ResponseKind::Isolate, "WEB-01").closed(contain, detect, true).damage({"WEB-01"}, 0);
    if (restore_after) b.operator_did(static_cast<i64>(contain + *restore_after), ResponseKind::Restore, "WEB-01");
    return b;
}
// Transfer at +70, isolation and close at +85 (tick 185, 00:03:05), restore at +90, five seconds
// after the close. The test expects 1'400'000 of lost revenue to read as "$1.40".
ReportBuilder breach_then_contained() {
    ReportBuilder b;
    b.attack(8, EventKind::NETWORK_CONNECTION).attack(16, EventKind::AUTH_LOGIN_SUCCESS).attack(70, EventKind::DATA_TRANSFER);
    b.operator_did(85, ResponseKind::Isolate, "WEB-01").closed(85, 18, true).damage({"WEB-01"}, 24, 7, 1'400'000);
    b.operator_did(90, ResponseKind::Restore, "WEB-01");
    return b;
}
ReportBuilder never_detected() {
    ReportBuilder b;
    // `at` runs 8, 16, …, 80: one NETWORK_CONNECTION at +8, then nine AUTH_LOGIN_SUCCESS events at
    // +16 through +80.
    for (u64 at = 8; at <= 80; at += 8) b.attack(at, at < 16 ? EventKind::NETWORK_CONNECTION : EventKind::AUTH_LOGIN_SUCCESS);
    // Not contained, so the outcome becomes "Data transferred" and time_to_contain stays empty.
    b.attack(84, EventKind::DATA_TRANSFER).closed(90, std::nullopt, false).damage({"WEB-01", "WEB-02"}, 48);
    return b;
}

// Operator actions live only in the builder's world, so the report alone would show no responses.
ReportReview review_of(const ReportBuilder& b) { return review_report(b.report, b.world); }

// `name` is streamed into each failed expectation to say which case broke.
struct GradeCase {
    const char* name;
    ReportBuilder incident;
    std::string grade;
    std::vector<std::string> reasons;
};

TEST(ReportReview, GradesEachKindOfIncidentWithItsReasons) {
    const std::vector<GradeCase> cases = {
        {"perimeter stop, quick", perimeter_stop(), "A",
         {"Stopped at the perimeter in 16 s (par 30 s): blocking 192.0.2.41 at 00:01:52 closed the perimeter."}},
        {"perimeter stop, slow", slow_perimeter_stop(), "B",
         {"Stopped at the perimeter, but only after 44 s (par 30 s): blocking 192.0.2.41 at 00:02:20 closed the "
          "perimeter."}},
        {"isolated, restored after the close", foothold(20, 40, 4), "A",
         {"Detected in 20 s, within the par of 30 s.",
          "Contained in 40 s, within the par of 60 s: isolating WEB-01 at 00:02:20 cut the attacker off.",
          "The attacker got in on WEB-01 and went no further.",
          "Every affected host was restored from a clean backup (the last 4 s after the close)."}},
        {"isolated, never restored", foothold(20, 40, std::nullopt), "B",
         {"Detected in 20 s, within the par of 30 s.",
          "Contained in 40 s, within the par of 60 s: isolating WEB-01 at 00:02:20 cut the attacker off.",
          "The attacker got in on WEB-01 and went no further.",
          "No clean restore of WEB-01 yet: isolate it, then restore it within 120 s of the close or before it serves "
          "again."}},
        {"detected late", foothold(45, 50, 2), "B",
         {"Detected in 45 s, slower than the par of 30 s.",
          "Contained in 50 s, within the par of 60 s: isolating WEB-01 at 00:02:30 cut the attacker off.",
          "The attacker got in on WEB-01 and went no further.",
          "Every affected host was restored from a clean backup (the last 2 s after the close)."}},
        {"breach then contained", breach_then_contained(), "D",
         {"Detected in 18 s, within the par of 30 s.",
          "Contained in 85 s, slower than the par of 60 s: isolating WEB-01 at 00:03:05 cut the attacker off.",
          "The attacker got in on WEB-01 and went no further.", "24 MB of data left the network.",
          "7 host-sec of downtime cost $1.40 in lost revenue.",
          "Every affected host was restored from a clean backup (the last 5 s after the close)."}},
        {"never detected, not contained", never_detected(), "F",
         {"Never detected: no alert in 82 s of campaign.", "Not contained: the attacker finished the transfer sequence.",
          "The attacker moved beyond WEB-01: 2 hosts compromised (WEB-01, WEB-02).", "48 MB of data left the network.",
          "No clean restore of WEB-01, WEB-02 yet: isolate it, then restore it within 120 s of the close or before it "
          "serves again."}},
    };
    for (const auto& c : cases) {
        const ReportReview review = review_of(c.incident);
        EXPECT_EQ(review.grade, c.grade) << c.name;
        // The reasons are compared as a whole ordered vector, so both their wording and their
        // order are fixed.
        EXPECT_EQ(review.reasons, c.reasons) << c.name;
    }
}

// Detect at 9 s and contain at 12 s are both under par, with a restore 2 s after the close; only
// the 24 MB transfer separates C from A.
TEST(ReportReview, ABreachContainedLaterNeverGradesAboveC) {
    // Everything else quick and clean: only the lost data counts against it.
    ReportBuilder b;
    b.attack(8, EventKind::AUTH_LOGIN_SUCCESS).attack(10, EventKind::DATA_TRANSFER);
    b.operator_did(12, ResponseKind::Isolate, "WEB-01").closed(12, 9, true).damage({"WEB-01"}, 24);
    b.operator_did(14, ResponseKind::Restore, "WEB-01");
    EXPECT_EQ(review_of(b).grade, "C");
    // Mutates the same builder after the first review, so the second review differs only in data
    // lost.
    b.report.data_lost_mb = 0;
    EXPECT_EQ(review_of(b).grade, "A") << "the same incident without the transfer";
}

TEST(ReportReview, ARestoreAfterTheGraceCountsUntilTheHostServesAgain) {
    ReportBuilder resumed_first = foothold(20, 40, std::nullopt);
    // The close is at +40 and the grace is 120 s; the resume at +200 comes before the restore at
    // +300, so that restore earns no credit.
    resumed_first.operator_did(200, ResponseKind::Resume, "WEB-01").operator_did(300, ResponseKind::Restore, "WEB-01");
    EXPECT_EQ(review_of(resumed_first).grade, "B") << "the host served again before the late restore";

    // The restore lands 400 s after the close, well past the grace, but no Resume was ever
    // recorded.
    ReportBuilder kept_down = foothold(20, 40, 400);
    EXPECT_EQ(review_of(kept_down).grade, "A") << "never resumed: the late restore still counts";

    ReportBuilder before_start = foothold(20, 40, std::nullopt);
    // Tick 50 is before the campaign's tick 100.
    before_start.operator_did(-50, ResponseKind::Restore, "WEB-01");
    EXPECT_EQ(review_of(before_start).grade, "B") << "a restore from before the campaign removes nothing of it";
}

TEST(ReportReview, MissedSignalsAreTheAttacksEventsBeforeTheFirstAlertEachFoundByItsQuery) {
    // Events at +8 and +16 precede the alert at +20; the one at +24 does not.
    const ReportReview review = review_of(foothold(20, 40, 2));  // alert at +20: two events came before it
    ASSERT_EQ(review.missed_signals.size(), 2u);
    // The query joins the event's lower-case kind, its host and its source IP with AND.
    EXPECT_EQ(review.missed_signals[0].query, "event = network_connection AND host = WEB-01 AND source_ip = 192.0.2.41");
    EXPECT_EQ(review.missed_signals[0].seconds_in, 8u);
    EXPECT_EQ(review.missed_signals[1].event, "AUTH_LOGIN_SUCCESS");

    // Undetected: every attack event may be missed, at most five distinct queries.
    const IncidentReport unseen = never_detected().report;
    const ReportReview blind = review_of(never_detected());
    ASSERT_EQ(blind.missed_signals.size(), 3u) << "ten events, three distinct queries";
    // The nine logins share a single query, so that one signal counts all nine matches.
    EXPECT_EQ(blind.missed_signals[1].matches, 9u) << "the repeated login, found nine times";
    // Re-runs each query with search over the same timeline: the hit count must equal `matches`,
    // and the first hit's label must equal the signal's event name.
    for (const auto& signal : blind.missed_signals) {
        const auto found = search(unseen.timeline, signal.query);
        ASSERT_TRUE(found.ok()) << signal.query;
        EXPECT_EQ(found.value().size(), signal.matches) << signal.query;
        EXPECT_EQ(label(found.value().front().event), signal.event) << signal.query;
    }
    // No detect time is set, so the FIREWALL_BLOCK at +16 counts as a missed signal too.
    EXPECT_TRUE(review_of(perimeter_stop()).missed_signals.size() == 3u)
        << "undetected perimeter stop: recon, failed login and the block itself";
}

TEST(ReportReview, AQueryLeavesOutValuesTheLanguageCannotHoldAndStillFindsItsEvent) {
    // The host contains a space and the source is empty; the expected query drops both clauses and
    // keeps only the event kind.
    const SecurityEvent odd = event(9, 120, EventKind::DATA_TRANSFER, "WEB 01", "", "deploy");
    EXPECT_EQ(query_for(odd), "event = data_transfer");
    EXPECT_TRUE(search(std::vector<SecurityEvent>{odd}, query_for(odd)).value().size() == 1u);
}

TEST(ReportReview, WhatTheDefenderDidAgainstTheRecommendations) {
    ReportBuilder b;
    // Tick 80, before the start, so it never appears in the responses, yet it still satisfies the
    // segmentation recommendation.
    b.operator_did(-20, ResponseKind::Segment);  // in place 20 s before the start
    b.attack(8, EventKind::AUTH_LOGIN_SUCCESS).blocked(10);
    b.operator_did(12, ResponseKind::RotateCredentials);
    b.operator_did(15, ResponseKind::Isolate, "WEB-01").closed(15, 9, true).damage({"WEB-01"}, 0);
    b.operator_did(19, ResponseKind::Restore, "WEB-01");
    // Resume at +30 is after the close at +15, so it is left out of the responses.
    b.operator_did(30, ResponseKind::Resume, "WEB-01");
    // The report's list in another order: each text is judged by its own test.
    std::reverse(b.report.recommendations.begin(), b.report.recommendations.end());
    const ReportReview review = review_of(b);
    std::vector<std::string> summaries;
    std::vector<u64> times;
    for (const auto& r : review.responses) {
        summaries.push_back(r.summary);
        times.push_back(r.seconds_in);
    }
    EXPECT_EQ(summaries, (std::vector<std::string>{"Blocked source 192.0.2.41", "Rotated the deployment credential",
                                                   "Isolated WEB-01", "Started a clean restore of WEB-01"}))
        << "the segmentation was in place before; the resume came after the close";
    // seconds_in is the action's tick minus the campaign start of 100.
    EXPECT_EQ(times, (std::vector<u64>{10, 12, 15, 19}));
    EXPECT_EQ(review.acted_on, (std::vector<bool>{false, true, true, true}))
        << "reversed: not patched; segmented before the start; isolated and restored; rotated";
}

TEST(ReportReview, IsTheSameForTheSameReportAndWorld) {
    const ReportBuilder b = breach_then_contained();
    // Needs ReportReview equality; two reviews of one builder must match field for field.
    EXPECT_EQ(review_of(b), review_of(b));
}

}  // namespace
}  // namespace vantorr
