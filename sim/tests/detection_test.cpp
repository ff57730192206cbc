/*
 * Tests the detection step: a threshold rule on failed logins, one alert rule per kind of event,
 * and how alerts are kept. Each test first writes events into the world and then calls detect,
 * which reads world.events and world.alerts and appends new alerts. quiet_world and emit_at let a
 * test place events at chosen past ticks while the clock stays at kNow, so a case can tell events
 * of this step apart from older ones. The later tests pin down repeated alerts, older ticks,
 * campaign detection and the limit on kept alerts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign.hpp"
#include "detection.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "event_log.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

constexpr u64 kNow = 1000;
const std::string kAttacker = "192.0.2.41";

// A world at tick 1000 with no campaign and no alerts.
World quiet_world() {
    World world = starting_world();
    world.tick = kNow;
    return world;
}

// Stamps the event with tick `at` by moving the clock there for the emit call and then putting it
// back. Events can then lie in the past while detect still runs at kNow.
void emit_at(World& world, u64 at, EventKind kind, const std::string& host, const std::string& source) {
    const u64 now = world.tick;
    world.tick = at;
    emit(world, kind, host, source, host, "deploy", "test event");
    world.tick = now;
}

// Each case lists failures as ages before kNow, where age 0 means written in this step. With
// window 60, an age of exactly 60 still counts but 61 does not. The cases change one thing at a
// time from a base of five failures from kAttacker against WEB-01.
TEST(FailedLoginRule, CountsFailuresFromOneSourceAgainstOneHostWithinTheWindow) {
    struct Failure {
        u64 age;
        std::string host = "WEB-01";
        std::string source = kAttacker;
    };
    struct Case {
        const char* why;
        std::vector<Failure> failures;  // oldest first
        u64 threshold;
        u64 window;
        // The count expected in the alert's detail, which is how many failures fell inside the
        // window, for example 6 when six failures lie within 50 s.
        u64 expected_count;  // 0: no alert
    };
    // In the earlier-steps case, five failures sit within the window, but the youngest is one
    // second old. No event carries tick kNow, so no alert is raised. In the two-new-failures case,
    // two events at age 0 still give a single alert counting 5.
    const Case cases[] = {
        {"five failures aged up to exactly the window", {{60}, {45}, {30}, {15}, {0}}, 5, 60, 5},
        {"the oldest one second outside the window", {{61}, {45}, {30}, {15}, {0}}, 5, 60, 0},
        {"the detail carries the count", {{50}, {40}, {30}, {20}, {10}, {0}}, 5, 60, 6},
        {"one failure from another source", {{60}, {45}, {30}, {15, "WEB-01", "192.0.2.42"}, {0}}, 5, 60, 0},
        {"one failure against another host", {{60}, {45}, {30}, {15, "WEB-02"}, {0}}, 5, 60, 0},
        {"failures of earlier steps only: nothing new to examine", {{40}, {30}, {20}, {10}, {1}}, 5, 60, 0},
        {"two new failures raise one alert", {{45}, {30}, {15}, {0}, {0}}, 5, 60, 5},
        {"the threshold comes from the rule", {{20}, {10}, {0}}, 3, 60, 3},
        {"the window comes from the rule", {{31}, {30}, {20}, {10}, {5}, {0}}, 5, 30, 5},
    };
    for (const auto& c : cases) {
        World world = quiet_world();
        world.detection.threshold = c.threshold;
        world.detection.window_seconds = c.window;
        for (const auto& failure : c.failures) {
            // All failures are emitted before detect runs, so the rule sees every one of them in a
            // single pass.
            emit_at(world, kNow - failure.age, EventKind::AUTH_LOGIN_FAILED, failure.host, failure.source);
        }
        detect(world);
        if (c.expected_count == 0) {
            EXPECT_TRUE(world.alerts.empty()) << c.why;
            continue;
        }
        ASSERT_EQ(world.alerts.size(), 1u) << c.why;
        const Alert& alert = world.alerts[0];
        EXPECT_EQ(alert.title, "Authentication anomaly") << c.why;
        EXPECT_EQ(alert.detail, std::to_string(c.expected_count) +
                                    " failed logins within 60s. Review successful authentications before "
                                    "choosing a response.")
            << c.why;
        // The first failure written in this step raises it.
        u64 first_now = 0;
        // Keeps the id of the first event stamped kNow, as events are scanned in the order they
        // were written. In the two-new-failures case, the alert must carry the id of the first of
        // the two events at age 0.
        for (const auto& event : world.events) {
            if (event.tick == kNow && first_now == 0) first_now = event.id;
        }
        EXPECT_EQ(alert.id, first_now) << c.why;
    }
}

TEST(AlertRules, EachRuleRaisesItsAlertFromTheEventOfThisStep) {
    struct Case {
        const char* why;
        EventKind kind;
        std::string source;
        const char* title;  // nullptr: no alert
        const char* severity;
        const char* detail;
    };
    const Case cases[] = {
        {"login from the attacker network", EventKind::AUTH_LOGIN_SUCCESS, kAttacker,
         "Unfamiliar authentication source", "warning",
         "Deployment identity authenticated from outside its expected network. Verify the session."},
        {"lateral login from a host id", EventKind::AUTH_LOGIN_SUCCESS, "WEB-01", nullptr, nullptr, nullptr},
        {"prefix must include the final dot", EventKind::AUTH_LOGIN_SUCCESS, "192.0.20.7", nullptr, nullptr,
         nullptr},
        {"unexpected process", EventKind::PROCESS_STARTED, kAttacker, "Unexpected service child process",
         "warning", "A service spawned an unsigned task runner. Correlate process and access logs."},
        {"outbound transfer", EventKind::DATA_TRANSFER, "WEB-01", "Unusual outbound transfer", "critical",
         "Service records transferred to an unfamiliar destination. Investigate the originating host."},
        {"web compromise request", EventKind::HTTP_REQUEST, kAttacker, nullptr, nullptr, nullptr},
        {"blocked attempt", EventKind::FIREWALL_BLOCK, kAttacker, nullptr, nullptr, nullptr},
        {"staged records", EventKind::FILE_CREATED, "WEB-01", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        World world = quiet_world();
        emit_at(world, kNow, c.kind, "WEB-01", c.source);
        // The alert reuses the id of the event that raised it, so the id is read before detect
        // runs.
        const u64 event_id = world.events.back().id;
        detect(world);
        if (!c.title) {
            EXPECT_TRUE(world.alerts.empty()) << c.why;
            continue;
        }
        ASSERT_EQ(world.alerts.size(), 1u) << c.why;
        // Comparing the JSON forms checks every field at once, including the alert's tick kNow,
        // its host and source from the event, and resolved being false.
        EXPECT_EQ(to_json(world.alerts[0]),
                  to_json(Alert{event_id, kNow, "WEB-01", c.source, c.title, c.detail, c.severity, false}))
            << c.why;
    }
}

// An open alert with the same host, title and source blocks a second one. A resolved alert, or a
// change in any one of the three keys, lets a new alert through, giving two alerts in all.
TEST(AlertRules, AnOpenAlertForTheSameHostTitleAndSourceIsNotRepeated) {
    struct Case {
        const char* why;
        Alert existing;
        bool raised;
    };
    const std::string process = "Unexpected service child process";
    const Case cases[] = {
        {"same host, title and source, still open", {1, 1, "WEB-01", kAttacker, process, "", "warning", false},
         false},
        {"the same alert once resolved", {1, 1, "WEB-01", kAttacker, process, "", "warning", true}, true},
        {"another source", {1, 1, "WEB-01", "192.0.2.42", process, "", "warning", false}, true},
        {"another host", {1, 1, "WEB-02", kAttacker, process, "", "warning", false}, true},
        {"another title", {1, 1, "WEB-01", kAttacker, "Unusual outbound transfer", "", "critical", false}, true},
    };
    for (const auto& c : cases) {
        World world = quiet_world();
        world.alerts = {c.existing};
        emit_at(world, kNow, EventKind::PROCESS_STARTED, "WEB-01", kAttacker);
        detect(world);
        EXPECT_EQ(world.alerts.size(), c.raised ? 2u : 1u) << c.why;
    }
}

TEST(AlertRules, EventsOfAnEarlierTickAreNotExamined) {
    World world = starting_world();
    // The clock is set by hand here instead of through quiet_world, so the event is stamped tick
    // 10. The clock step that follows must ignore it.
    world.tick = 10;
    // Written between two clock steps, as an operator action would: it carries tick 10.
    emit(world, EventKind::PROCESS_STARTED, "WEB-01", kAttacker, "", "deploy", "written before the step");
    tick(world);
    EXPECT_TRUE(world.alerts.empty());
}

// The first alert of any kind marks the campaign detected, even one about DB-07, which is not
// under attack. A later alert at kNow + 5 leaves detected_at at the tick of the first alert.
TEST(AlertRules, AnyAlertMarksTheRunningCampaignDetectedOnce) {
    World world = quiet_world();
    ASSERT_TRUE(start_campaign(world, "brute_force").ok());
    emit_at(world, kNow, EventKind::DATA_TRANSFER, "DB-07", "DB-07");  // not the campaign's host
    detect(world);
    ASSERT_EQ(world.alerts.size(), 1u);
    EXPECT_TRUE(world.campaign->detected);
    EXPECT_EQ(world.campaign->detected_at, kNow);

    world.tick = kNow + 5;
    emit_at(world, kNow + 5, EventKind::PROCESS_STARTED, "WEB-01", kAttacker);
    detect(world);
    EXPECT_EQ(world.alerts.size(), 2u);
    EXPECT_EQ(world.campaign->detected_at, kNow) << "the first alert's tick is kept";
}

// There are 59 resolved alerts with ids 1 to 59, and the two new ones make 61. The list is cut
// back to 60 from the front, so id 1 goes and the newest alert, for WEB-02, stays last.
TEST(AlertRules, KeepsTheNewestSixtyAlerts) {
    World world = quiet_world();
    for (u64 id = 1; id <= 59; ++id) {
        world.alerts.push_back(Alert{id, 1, "OLD-" + std::to_string(id), "", "old", "", "warning", true});
    }
    emit_at(world, kNow, EventKind::PROCESS_STARTED, "WEB-01", kAttacker);
    emit_at(world, kNow, EventKind::PROCESS_STARTED, "WEB-02", kAttacker);
    detect(world);
    ASSERT_EQ(world.alerts.size(), 60u);
    EXPECT_EQ(world.alerts.front().id, 2u) << "the oldest alert leaves";
    EXPECT_EQ(world.alerts.back().host, "WEB-02");
}

}  // namespace
}  // namespace vantorr
