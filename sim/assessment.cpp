#include "assessment.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "enum_names.hpp"
#include "query.hpp"

namespace vantorr {

namespace {

// Who writes an event: the defender's responses come from "operator", the
// campaign's closing marker from "system", routine traffic from "visitor"
// (never in a timeline). Everything else in a timeline is the attack's own.
constexpr std::string_view kOperatorUser = "operator";
constexpr std::string_view kSystemUser = "system";

// A restore shows in the log first as its host going down for maintenance;
// the finished restore may land after the campaign has closed, so the start
// is what a report's timeline can hold.
constexpr std::string_view kRestoreStartedText = "Clean restore started";
constexpr std::string_view kPatchStartedText = "Patch started";
constexpr std::string_view kDeployedText = "Service deployed";

bool is_attack_event(const SecurityEvent& event) {
    return event.user != kOperatorUser && event.user != kSystemUser && event.event != EventKind::CAMPAIGN_ENDED;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool is_restore(const SecurityEvent& event) {
    return event.user == kOperatorUser &&
           (event.event == EventKind::BACKUP_RESTORED ||
            (event.event == EventKind::SERVICE_STOPPED && starts_with(event.message, kRestoreStartedText)));
}

bool is_patch(const SecurityEvent& event) {
    return event.user == kOperatorUser &&
           (event.event == EventKind::SERVICE_PATCHED ||
            (event.event == EventKind::SERVICE_STOPPED && starts_with(event.message, kPatchStartedText)));
}

// The tick the campaign started: the report keeps only durations, so it is
// found back from the close and the time to contain, or, for a campaign not
// contained, from the first event of its timeline (a timeline holds nothing
// from before the start).
u64 started_tick(const IncidentReport& report) {
    if (report.time_to_contain && *report.time_to_contain <= report.closed_tick) {
        return report.closed_tick - *report.time_to_contain;
    }
    return report.timeline.empty() ? report.closed_tick : report.timeline.front().tick;
}

u64 seconds_since(u64 start, u64 tick) { return tick > start ? tick - start : 0; }

std::string seconds(u64 value) { return std::to_string(value) + " s"; }

// Millionths of a dollar as dollars and cents, the way the console shows money.
std::string dollars(i64 millionths) {
    const bool negative = millionths < 0;
    const u64 magnitude = negative ? static_cast<u64>(-(millionths + 1)) + 1 : static_cast<u64>(millionths);
    const u64 cents = (magnitude + 5000) / 10000;
    const u64 cent_part = cents % 100;
    return (negative ? "-$" : "$") + std::to_string(cents / 100) + (cent_part < 10 ? ".0" : ".") +
           std::to_string(cent_part);
}

bool has_unsafe_character(std::string_view value) {
    return value.find_first_of(" \"=\t\r\n") != std::string_view::npos;
}

std::string join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

// ---- the grade ---------------------------------------------------------------------

struct Grading {
    std::size_t points = 0;  // each costs one letter
    std::vector<std::string> reasons;
    void lose(std::string reason, std::size_t cost = 1) {
        points += cost;
        reasons.push_back(std::move(reason));
    }
    void keep(std::string reason) { reasons.push_back(std::move(reason)); }
    void floor_at(std::size_t floor) { points = std::max(points, floor); }
};

std::vector<std::string> unrestored_hosts(const IncidentReport& report) {
    std::vector<std::string> missing;
    for (const auto& host : report.affected_hosts) {
        const bool restored = std::any_of(report.timeline.begin(), report.timeline.end(),
                                          [&](const SecurityEvent& e) { return is_restore(e) && e.host == host; });
        if (!restored) missing.push_back(host);
    }
    return missing;
}

void grade_perimeter_stop(const IncidentReport& report, Grading& grading) {
    const u64 contain = report.time_to_contain.value_or(0);
    if (contain <= kPerimeterParSeconds) {
        grading.keep("Stopped at the perimeter in " + seconds(contain) + " (par " + seconds(kPerimeterParSeconds) +
                     "): no access was established.");
    } else {
        grading.lose("Stopped at the perimeter, but only after " + seconds(contain) + " (par " +
                     seconds(kPerimeterParSeconds) + ").");
    }
}

// "Detected in 45 s, slower than the par of 30 s.": over the par costs a letter.
void grade_against_par(std::string_view done, u64 taken, u64 par, Grading& grading) {
    const bool slower = taken > par;
    std::string line = std::string(done) + " in " + seconds(taken) + (slower ? ", slower than" : ", within") +
                       " the par of " + seconds(par) + ".";
    if (slower) {
        grading.lose(std::move(line));
    } else {
        grading.keep(std::move(line));
    }
}

void grade_detection(const IncidentReport& report, Grading& grading) {
    if (!report.time_to_detect) {
        // Two letters: nothing prompted a response, so everything after
        // the first step was left to chance.
        grading.lose("Never detected: no alert in " + seconds(report.closed_tick - std::min(report.closed_tick, started_tick(report))) +
                         " of campaign.",
                     2);
    } else {
        grade_against_par("Detected", *report.time_to_detect, kDetectParSeconds, grading);
    }
}

void grade_containment(const IncidentReport& report, Grading& grading) {
    if (!report.time_to_contain) {
        grading.lose("Not contained: the attacker finished the transfer sequence.");
    } else {
        grade_against_par("Contained", *report.time_to_contain, kContainParSeconds, grading);
    }
}

void grade_damage(const IncidentReport& report, Grading& grading) {
    const auto& hosts = report.affected_hosts;
    grading.lose("The attacker got in: " + std::to_string(hosts.size()) + (hosts.size() == 1 ? " host" : " hosts") +
                 " compromised (" + join(hosts) + ").");
    if (report.data_lost_mb > 0) {
        grading.lose(std::to_string(report.data_lost_mb) + " MB of data left the network.");
    }
    if (report.downtime_seconds > 0 || report.lost_revenue > 0) {
        grading.lose(std::to_string(report.downtime_seconds) + " host-sec of downtime cost " +
                     dollars(report.lost_revenue) + " in lost revenue.");
    }
    const auto missing = unrestored_hosts(report);
    if (missing.empty()) {
        grading.keep("Every affected host was restored from a clean backup.");
    } else {
        grading.lose("No clean restore of " + join(missing) + " before the campaign closed.");
    }
}

Grading grade(const IncidentReport& report) {
    Grading grading;
    if (report.affected_hosts.empty() && report.time_to_contain) {
        grade_perimeter_stop(report, grading);
        return grading;
    }
    grade_detection(report, grading);
    grade_containment(report, grading);
    grade_damage(report, grading);
    if (report.data_lost_mb > 0) grading.floor_at(kBreachFloor);
    if (!report.time_to_contain) grading.floor_at(kNotContainedFloor);
    return grading;
}

// ---- what came before the first alert ---------------------------------------------

std::vector<MissedSignal> missed_signals(const IncidentReport& report, u64 start) {
    std::optional<u64> detected;
    if (report.time_to_detect) detected = start + *report.time_to_detect;
    std::vector<MissedSignal> found;
    for (const auto& event : report.timeline) {
        if (found.size() >= kMissedSignalLimit) break;
        if (!is_attack_event(event)) continue;
        if (detected && event.tick >= *detected) break;
        std::string query = query_for(event);
        // The same query for a repeat of the same event is listed once.
        if (std::any_of(found.begin(), found.end(), [&](const MissedSignal& s) { return s.query == query; })) continue;
        // Proven against the core's own search: a query that would not find
        // its event is never offered.
        auto matches = search(report.timeline, query);
        if (!matches || matches.value().empty()) continue;
        found.push_back(MissedSignal{seconds_since(start, event.tick), std::string(label(event.event)), event.host, event.source_ip,
                                     event.message, std::move(query), matches.value().size()});
    }
    return found;
}

// ---- what the defender did ----------------------------------------------------------

std::optional<std::string> response_summary(const SecurityEvent& event) {
    if (event.user != kOperatorUser) return std::nullopt;
    switch (event.event) {
        case EventKind::SOURCE_BLOCKED: return "Blocked source " + event.source_ip;
        case EventKind::HOST_ISOLATED: return "Isolated " + event.host;
        case EventKind::CREDENTIAL_ROTATED: return std::string("Rotated the deployment credential");
        case EventKind::USER_DISABLED: return std::string("Disabled the deployment user");
        case EventKind::NETWORK_SEGMENTED: return std::string("Segmented the DMZ from internal administration");
        case EventKind::BACKUP_RESTORED: return "Finished a clean restore of " + event.host;
        case EventKind::SERVICE_PATCHED: return "Finished patching " + event.host;
        case EventKind::SERVICE_STOPPED:
            if (is_restore(event)) return "Started a clean restore of " + event.host;
            if (is_patch(event)) return "Started patching " + event.host;
            return "Took " + event.host + " down";
        case EventKind::SERVICE_STARTED:
            if (starts_with(event.message, kDeployedText)) return "Deployed " + event.host;
            return "Resumed " + event.host;
        default: return std::nullopt;
    }
}

std::vector<ResponseTaken> responses(const IncidentReport& report, u64 start) {
    std::vector<ResponseTaken> taken;
    for (const auto& event : report.timeline) {
        if (auto summary = response_summary(event)) {
            taken.push_back(ResponseTaken{seconds_since(start, event.tick), event.host, std::move(*summary)});
        }
    }
    return taken;
}

bool any_event(const IncidentReport& report, bool (*is)(const SecurityEvent&)) {
    return std::any_of(report.timeline.begin(), report.timeline.end(), is);
}

bool is_kind(const SecurityEvent& event, EventKind kind) { return event.user == kOperatorUser && event.event == kind; }

// Every report carries the same four recommendations in the same order:
// rotate the credential; isolate and restore; segment; patch. Each position
// is acted on when the timeline holds the response that carries it out.
std::vector<bool> acted_on(const IncidentReport& report) {
    const bool rotated = any_event(report, [](const SecurityEvent& e) { return is_kind(e, EventKind::CREDENTIAL_ROTATED); });
    const bool isolated = any_event(report, [](const SecurityEvent& e) { return is_kind(e, EventKind::HOST_ISOLATED); });
    const bool restored = any_event(report, is_restore);
    const bool segmented = any_event(report, [](const SecurityEvent& e) { return is_kind(e, EventKind::NETWORK_SEGMENTED); });
    const bool patched = any_event(report, is_patch);
    const bool by_position[] = {rotated, isolated && restored, segmented, patched};
    std::vector<bool> done(report.recommendations.size(), false);
    for (std::size_t i = 0; i < done.size() && i < std::size(by_position); ++i) done[i] = by_position[i];
    return done;
}

}  // namespace

std::string query_for(const SecurityEvent& event) {
    std::string label(vantorr::label(event.event));
    std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string query = "event = " + label;
    const std::pair<std::string_view, const std::string*> parts[] = {{"host", &event.host},
                                                                      {"source_ip", &event.source_ip}};
    for (const auto& [field, value] : parts) {
        if (value->empty() || has_unsafe_character(*value)) continue;
        query += " AND ";
        query += field;
        query += " = ";
        query += *value;
    }
    return query;
}

ReportReview review_report(const IncidentReport& report) {
    const u64 start = started_tick(report);
    Grading grading = grade(report);
    ReportReview review;
    review.grade = std::string(1, kGrades[std::min(grading.points, kGrades.size() - 1)]);
    review.reasons = std::move(grading.reasons);
    review.missed_signals = missed_signals(report, start);
    review.responses = responses(report, start);
    review.acted_on = acted_on(report);
    return review;
}

}  // namespace vantorr
