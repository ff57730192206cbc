/*
 * Turns the events logged at the current tick into alerts. detect finds where this tick's events
 * begin, asks rule_for for a candidate alert for each event, and skips any candidate already open
 * for the same host, title and source. An alert raised by a sign of the attacker marks the running
 * campaign as detected. The alert list is then trimmed and the campaign's timeline is updated, so
 * only events already emitted at this tick are examined.
 */
#include "detection.hpp"

#include <optional>
#include <string>

#include "campaign.hpp"
#include "escalation.hpp"

namespace vantorr {

namespace {

// An alert proposed by a rule, before it is checked against the open alerts.
struct Candidate {
    std::string title;
    std::string severity;
    std::string detail;
};

// Counts failures on the same host from the same source that are no older than the world's window,
// including the triggering event. With a 60-second window at tick 500, a failure at tick 440
// counts and one at tick 439 does not.
u64 recent_failed_logins(const World& world, const SecurityEvent& failure) {
    u64 count = 0;
    for (const auto& event : world.events) {
        if (event.event == EventKind::AUTH_LOGIN_FAILED && event.host == failure.host &&
            event.source_ip == failure.source_ip && world.tick - event.tick <= world.detection.window_seconds) {
            ++count;
        }
    }
    return count;
}

std::optional<Candidate> rule_for(const World& world, const SecurityEvent& event) {
    switch (event.event) {
        case EventKind::AUTH_LOGIN_FAILED: {
            const u64 count = recent_failed_logins(world, event);
            // Below the threshold nothing is raised. With a threshold of 5, the fifth failure
            // raises the alert, and later failures are held back by already_open while that alert
            // stays unresolved.
            if (count < world.detection.threshold) return std::nullopt;
            return Candidate{std::string(kAuthAnomalyAlertTitle), "warning",
                             std::to_string(count) + " failed logins within " +
                                 std::to_string(kFailedLoginWindowSeconds) +
                                 "s. Review successful authentications before choosing a response."};
        }
        case EventKind::AUTH_LOGIN_SUCCESS:
            // Only logins from the attacker network prefix are suspicious; any other source raises
            // nothing.
            if (!event.source_ip.starts_with(kAttackerNetworkPrefix)) return std::nullopt;
            return Candidate{"Unfamiliar authentication source", "warning",
                             "Deployment identity authenticated from outside its expected network. Verify the "
                             "session."};
        case EventKind::PROCESS_STARTED:
            return Candidate{"Unexpected service child process", "warning",
                             "A service spawned an unsigned task runner. Correlate process and access logs."};
        case EventKind::DATA_TRANSFER:
            return Candidate{"Unusual outbound transfer", "critical",
                             "Service records transferred to an unfamiliar destination. Investigate the "
                             "originating host."};
        case EventKind::SECURITY_ADVISORY:
            return Candidate{std::string(kAdvisoryAlertTitle), "warning", std::string(kAdvisoryAlertDetail)};
        case EventKind::CREDENTIAL_EXPOSED:
            return Candidate{std::string(kExposureAlertTitle), "warning", std::string(kExposureAlertDetail)};
        // Every other event kind, such as HTTP_REQUEST, raises no alert.
        default: return std::nullopt;
    }
}

// Escalation's threats are news about the defence, not signs of the attacker.
bool marks_detection(EventKind kind) {
    return kind != EventKind::SECURITY_ADVISORY && kind != EventKind::CREDENTIAL_EXPOSED;
}

// Matches unresolved alerts only, so after an alert is resolved the same pattern can raise a new
// one.
bool already_open(const World& world, const SecurityEvent& event, const std::string& title) {
    for (const auto& alert : world.alerts) {
        if (!alert.resolved && alert.host == event.host && alert.title == title &&
            alert.source_ip == event.source_ip) {
            return true;
        }
    }
    return false;
}

}  // namespace

void detect(World& world) {
    // This step's events sit at the end of the log.
    auto first = world.events.end();
    while (first != world.events.begin() && std::prev(first)->tick == world.tick) --first;
    // Only events stamped with the current tick are judged; if detect runs twice in a tick,
    // already_open holds back the repeats.
    const std::size_t start = static_cast<std::size_t>(first - world.events.begin());

    for (std::size_t i = start; i < world.events.size(); ++i) {
        const SecurityEvent& event = world.events[i];
        auto candidate = rule_for(world, event);
        if (!candidate || already_open(world, event, candidate->title)) continue;
        world.alerts.push_back(Alert{event.id, world.tick, event.host, event.source_ip, std::move(candidate->title),
                                     std::move(candidate->detail), std::move(candidate->severity), false});
        // Threat events still raise their alerts but do not mark the campaign; detected_at keeps
        // the tick of the first detection.
        if (world.campaign && marks_detection(event.event)) {
            world.campaign->detected = true;
            if (!world.campaign->detected_at) world.campaign->detected_at = world.tick;
        }
    }
    // Drops the oldest alerts beyond kMaxAlerts, whether resolved or not.
    if (world.alerts.size() > kMaxAlerts) {
        world.alerts.erase(world.alerts.begin(),
                           world.alerts.end() - static_cast<std::ptrdiff_t>(kMaxAlerts));
    }
    // The timeline picks up this tick's events, including those that raised no alert.
    if (world.campaign) update_timeline(*world.campaign, world);
}

}  // namespace vantorr
