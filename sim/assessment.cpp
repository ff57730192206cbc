/*
 * Reviews one incident report by grading it, listing the attack's events before the first alert,
 * the defender's responses, and which recommendations were acted on. review_report builds the
 * incident arc once from the report and the world and hands it to each part. grade takes either
 * the perimeter path or the detection, containment and damage paths, charging rubric rows into a
 * Grading that accumulates a letter count and a floor. missed_signals scans the timeline up to the
 * detection tick and keeps only queries that the core's search confirms. Everything is recomputed
 * on each call, and no state is kept between calls.
 */
#include "assessment.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "enum_names.hpp"
#include "event_log.hpp"
#include "incident_arc.hpp"
#include "recommendations.hpp"
#include "query.hpp"

namespace vantorr {

namespace {

// Who writes an event: the defender's responses come from kOperatorUser,
// the campaign's closing marker from kSystemUser, routine traffic from
// kVisitorUser (never in a timeline). Everything else in a timeline is the
// attack's own.
bool is_attack_event(const SecurityEvent& event) {
    // A CAMPAIGN_ENDED event is excluded whatever its user, so the campaign's own closing marker
    // is never offered as a missed signal.
    return event.user != kOperatorUser && event.user != kSystemUser && event.event != EventKind::CAMPAIGN_ENDED;
}

// Clamps to zero, so an action or event before the start reports 0 s instead of wrapping the
// unsigned difference.
u64 seconds_since(u64 start, u64 tick) { return tick > start ? tick - start : 0; }

// Millionths of a dollar as dollars and cents, the way the console shows money.
std::string dollars(i64 millionths) {
    const bool negative = millionths < 0;
    // Takes the magnitude as -(m+1)+1, so the most negative i64 is never negated directly, which
    // would overflow.
    const u64 magnitude = negative ? static_cast<u64>(-(millionths + 1)) + 1 : static_cast<u64>(millionths);
    // Rounds half up to whole cents. For example, 1,234,567 millionths plus 5,000 is 1,239,567,
    // which divided by 10,000 gives 123 cents, shown as $1.23.
    const u64 cents = (magnitude + 5000) / 10000;
    const u64 cent_part = cents % 100;
    // A cent part under 10 needs a leading zero: 7 cents prints "$0" then ".0" then "7", giving
    // $0.07.
    return (negative ? "-$" : "$") + std::to_string(cents / 100) + (cent_part < 10 ? ".0" : ".") +
           std::to_string(cent_part);
}

bool has_unsafe_character(std::string_view value) {
    // Space, double quote, equals sign, tab, CR and LF are the characters query_for will not put
    // into a query value.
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

// The simulated clock as the console shows it: 00:19:35.
std::string clock(u64 tick) {
    // Appended digit by digit: GCC 12 at -O3 takes "0" + to_string(...) for an
    // overlapping copy and warns.
    std::string text;
    // Writes only the last two decimal digits of the value; only hours can exceed 99, and those
    // take the to_string branch instead.
    const auto two = [&text](u64 value) {
        text.push_back(static_cast<char>('0' + value / 10 % 10));
        text.push_back(static_cast<char>('0' + value % 10));
    };
    // For example, tick 1175 gives 0 hours, 1175/60 % 60 = 19 minutes and 35 seconds, so
    // "00:19:35"; tick 360000 gives "100:00:00".
    const u64 hours = tick / 3600;
    if (hours >= 100) {
        text = std::to_string(hours);
    } else {
        two(hours);
    }
    text.push_back(':');
    two(tick / 60 % 60);
    text.push_back(':');
    two(tick % 60);
    return text;
}

// letters counts the grades dropped by charges, and best is a floor that only rises. charge adds
// to both and records a reason, while note records a reason without affecting the grade.
struct Grading {
    std::size_t letters = 0;
    std::size_t best = 0;  // index into kGrades of the best grade left
    std::vector<std::string> reasons;
    void charge(GradingRule rule, std::string reason) {
        const GradingRuleRow& row = grading_rule(rule);
        letters += row.letters;
        if (row.best) best = std::max(best, kGrades.find(*row.best));
        reasons.push_back(std::move(reason));
    }
    void note(std::string reason) { reasons.push_back(std::move(reason)); }
    // Uses the worse of the dropped count and the floor, capped at the last grade. For example,
    // two one-letter charges give index 2, but a row whose floor is index 3 makes it 3.
    char grade() const { return kGrades[std::min(std::max(letters, best), kGrades.size() - 1)]; }
};

// What stopped an attempt before any access, in the words of what happened.
std::string perimeter_cause(const IncidentArc& arc, const CampaignStop& stop) {
    // The stop's kind picks the sentence. The campaign kind changes the wording only for a host in
    // maintenance and for a rotation.
    const std::string& target = stop.by.target;
    const std::string at = clock(stop.by.tick);
    switch (stop.how) {
        case StopKind::Blocked: return "blocking " + target + " at " + at + " closed the perimeter";
        case StopKind::Isolated: return "isolating " + target + " at " + at + " closed the way in";
        case StopKind::InMaintenance:
            return target + " was in maintenance when " +
                   (arc.kind == CampaignKind::WebCompromise ? "the exploit came" : "the attacker tried to sign in");
        case StopKind::Patched: return "the patch at " + at + " closed the weakness before the exploit";
        case StopKind::Rotated:
            return arc.kind == CampaignKind::BruteForce
                       ? "the rotation at " + at + " left no weak password to guess"
                       : "the rotation at " + at + " made the stolen credential useless";
        case StopKind::Disabled: return "disabling the deployment user at " + at + " left no account to sign in with";
    }
    return "";
}

// What ended a campaign that had got in.
std::string foothold_cause(const CampaignStop& stop) {
    const std::string at = clock(stop.by.tick);
    switch (stop.how) {
        case StopKind::Isolated: return "isolating " + stop.by.target + " at " + at + " cut the attacker off";
        case StopKind::Rotated: return "rotating the credential at " + at + " ended the attacker's sessions";
        case StopKind::Disabled: return "disabling the deployment user at " + at + " ended the attacker's sessions";
        case StopKind::InMaintenance:
            return stop.by.target + " was in maintenance when the attacker's last session ended";
        case StopKind::Blocked:
        case StopKind::Patched: return "";
    }
    return "";
}

std::string with_cause(std::string line, const std::string& cause) {
    // With no cause the line simply ends with a period. Otherwise the cause follows a colon, as in
    // "Contained in …: isolating … cut the attacker off."
    if (cause.empty()) return line + ".";
    return line + ": " + cause + ".";
}

void grade_perimeter_stop(const IncidentReport& report, const IncidentArc& arc, Grading& grading) {
    // grade reaches this path only when time_to_contain is set, so the fallback of 0 is not taken
    // from there.
    const u64 contain = report.time_to_contain.value_or(0);
    // A stop whose tick falls before the campaign started was posture already in place. It is
    // charged StoppedByPosture, with no par comparison.
    if (arc.stop && arc.stop->by.tick < arc.started) {
        grading.charge(GradingRule::StoppedByPosture,
                       "Stopped by posture before any access: " + perimeter_cause(arc, *arc.stop) + ".");
        return;
    }
    // Without a recorded stop, the reason says that no access was established.
    const std::string cause = arc.stop ? perimeter_cause(arc, *arc.stop) : "no access was established";
    // A time exactly equal to kPerimeterParSeconds still counts as quick.
    if (contain <= kPerimeterParSeconds) {
        grading.charge(GradingRule::StoppedQuickly, with_cause("Stopped at the perimeter in " + seconds(contain) +
                                                                   " (par " + seconds(kPerimeterParSeconds) + ")",
                                                               cause));
    } else {
        grading.charge(GradingRule::StoppedSlowly,
                       with_cause("Stopped at the perimeter, but only after " + seconds(contain) + " (par " +
                                      seconds(kPerimeterParSeconds) + ")",
                                  cause));
    }
}

// "Detected in 18 s, within the par of 30 s." A time past the par charges
// `late`; one within it is noted. A cause, when there is one, follows a colon.
void grade_against_par(std::string_view done, u64 taken, u64 par, GradingRule late, const std::string& cause,
                       Grading& grading) {
    // A time equal to the par is within it. Against a par of 30 s, 30 is noted and 31 is charged
    // as late.
    const bool slower = taken > par;
    std::string line(done);
    line += " in ";
    line += seconds(taken);
    line += slower ? ", slower than the par of " : ", within the par of ";
    line += seconds(par);
    line = with_cause(std::move(line), cause);
    if (slower) {
        grading.charge(late, std::move(line));
    } else {
        grading.note(std::move(line));
    }
}

void grade_detection(const IncidentReport& report, const IncidentArc& arc, Grading& grading) {
    if (!report.time_to_detect) {
        // Nothing prompted a response, so everything after the first step
        // was left to chance.
        grading.charge(GradingRule::NeverDetected,
                       "Never detected: no alert in " + seconds(arc.closed - std::min(arc.closed, arc.started)) +
                           " of campaign.");
    } else {
        grade_against_par("Detected", *report.time_to_detect, kDetectParSeconds, GradingRule::DetectedLate, "",
                          grading);
    }
}

void grade_containment(const IncidentReport& report, const IncidentArc& arc, Grading& grading) {
    if (!report.time_to_contain) {
        grading.charge(GradingRule::NotContained, "Not contained: the attacker finished the transfer sequence.");
        return;
    }
    // Blocked and Patched give an empty foothold cause, so those lines end with a period and no
    // cause.
    const std::string cause = arc.stop ? foothold_cause(*arc.stop) : "";
    grade_against_par("Contained", *report.time_to_contain, kContainParSeconds, GradingRule::ContainedLate, cause,
                      grading);
}

void grade_damage(const IncidentReport& report, const IncidentArc& arc, Grading& grading) {
    const auto& hosts = report.affected_hosts;
    // grade calls this only with at least one affected host, so front() has an element and is
    // named as where the attacker got in.
    if (hosts.size() > 1) {
        grading.charge(GradingRule::Spread, "The attacker moved beyond " + hosts.front() + ": " +
                                                std::to_string(hosts.size()) + " hosts compromised (" + join(hosts) +
                                                ").");
    } else {
        grading.note("The attacker got in on " + hosts.front() + " and went no further.");
    }
    if (report.data_lost_mb > 0) {
        std::string line = std::to_string(report.data_lost_mb) + " MB of data left the network";
        // The breach cost is appended only when the report carries one.
        if (report.breach_cost) line += ", a breach cost of " + dollars(*report.breach_cost);
        grading.charge(GradingRule::DataLost, line + ".");
    }
    // Charged when either figure is positive, so downtime with zero lost revenue still charges
    // LostRevenue.
    if (report.downtime_seconds > 0 || report.lost_revenue > 0) {
        grading.charge(GradingRule::LostRevenue, std::to_string(report.downtime_seconds) +
                                                     " host-sec of downtime cost " + dollars(report.lost_revenue) +
                                                     " in lost revenue.");
    }
    if (arc.unrestored.empty()) {
        std::string line = "Every affected host was restored from a clean backup";
        const OperatorAction& last = arc.restores.back();
        // Only a last restore that came after the close adds a note of how long after it came.
        if (last.tick > arc.closed) line += " (the last " + seconds(last.tick - arc.closed) + " after the close)";
        grading.note(line + ".");
    } else {
        grading.charge(GradingRule::NotRestored, "No clean restore of " + join(arc.unrestored) +
                                                     " yet: isolate it, then restore it within " +
                                                     seconds(kRestoreGraceSeconds) +
                                                     " of the close or before it serves again.");
    }
}

Grading grade(const IncidentReport& report, const IncidentArc& arc) {
    Grading grading;
    // Containment with no affected host means the attack never got access, so only the perimeter
    // path grades it. Without containment, detection and containment are graded even when there
    // are no hosts, and damage is skipped.
    if (report.affected_hosts.empty() && report.time_to_contain) {
        grade_perimeter_stop(report, arc, grading);
        return grading;
    }
    grade_detection(report, arc, grading);
    grade_containment(report, arc, grading);
    if (!report.affected_hosts.empty()) grade_damage(report, arc, grading);
    return grading;
}

// ---- what came before the first alert ---------------------------------------------

std::vector<MissedSignal> missed_signals(const IncidentReport& report, u64 start) {
    // The first alert's absolute tick is start + time_to_detect. Without detection, every attack
    // event is a candidate until the limit is reached.
    std::optional<u64> detected;
    if (report.time_to_detect) detected = start + *report.time_to_detect;
    std::vector<MissedSignal> found;
    for (const auto& event : report.timeline) {
        // At most kMissedSignalLimit signals are listed.
        if (found.size() >= kMissedSignalLimit) break;
        if (!is_attack_event(event)) continue;
        // The scan ends at the first attack event at or after the detection tick, so no entry
        // after it is examined.
        if (detected && event.tick >= *detected) break;
        std::string query = query_for(event);
        // The same query for a repeat of the same event is listed once.
        if (std::any_of(found.begin(), found.end(), [&](const MissedSignal& s) { return s.query == query; })) continue;
        // Proven against the core's own search: a query that would not find
        // its event is never offered.
        auto matches = search(report.timeline, query);
        // A failed search and a search with no match both leave the event out, which keeps matches
        // above 0.
        if (!matches || matches.value().empty()) continue;
        // matches counts every timeline event the query finds, repeats included, not only this
        // one.
        found.push_back(MissedSignal{seconds_since(start, event.tick), std::string(label(event.event)), event.host, event.source_ip,
                                     event.message, std::move(query), matches.value().size()});
    }
    return found;
}

// ---- what the defender did ----------------------------------------------------------

std::string response_summary(const OperatorAction& action) {
    const std::string& target = action.target;
    switch (action.kind) {
        case ResponseKind::Deploy: return "Deployed " + target;
        case ResponseKind::BlockSource: return "Blocked source " + target;
        case ResponseKind::Isolate: return "Isolated " + target;
        case ResponseKind::Resume: return "Resumed " + target;
        case ResponseKind::RotateCredentials: return "Rotated the deployment credential";
        case ResponseKind::DisableUser: return "Disabled the deployment user";
        case ResponseKind::Patch: return "Started patching " + target;
        case ResponseKind::Restore: return "Started a clean restore of " + target;
        case ResponseKind::Segment: return "Segmented the DMZ from internal administration";
    }
    return "";
}

// What the defender did while the campaign ran, then the restores after its
// close that still count for it.
std::vector<ResponseTaken> responses(const IncidentArc& arc) {
    std::vector<ResponseTaken> taken;
    const auto add = [&](const OperatorAction& action) {
        // Each response's offset is measured from the campaign start and clamped to 0 for an
        // action taken before it.
        taken.push_back(ResponseTaken{seconds_since(arc.started, action.tick), action.target, response_summary(action)});
    };
    for (const auto& action : arc.during) add(action);
    for (const auto& restore : arc.restores) {
        // A restore already listed among the actions during the campaign is skipped, using
        // OperatorAction equality, so it appears only once.
        if (std::find(arc.during.begin(), arc.during.end(), restore) == arc.during.end()) add(restore);
    }
    return taken;
}

std::vector<bool> acted_on(const IncidentReport& report, const IncidentArc& arc) {
    std::vector<bool> done;
    done.reserve(report.recommendations.size());
    // One entry per recommendation, in the report's order. A recommendation that acted_on cannot
    // judge counts as not acted on.
    for (const auto& text : report.recommendations) done.push_back(vantorr::acted_on(text, arc).value_or(false));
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
        // A value that is dropped only widens the query; the event's kind alone still matches it.
        if (value->empty() || has_unsafe_character(*value)) continue;
        query += " AND ";
        query += field;
        query += " = ";
        query += *value;
    }
    return query;
}

ReportReview review_report(const IncidentReport& report, const World& world) {
    // The arc is computed once here, and every part of the review is judged from it, with missed
    // signals and responses timed from arc.started.
    const IncidentArc arc = incident_arc(report, world);
    const Grading grading = grade(report, arc);
    ReportReview review;
    review.grade = std::string(1, grading.grade());
    review.reasons = grading.reasons;
    review.missed_signals = missed_signals(report, arc.started);
    review.responses = responses(arc);
    review.acted_on = acted_on(report, arc);
    return review;
}

}  // namespace vantorr
