#include "incident_arc.hpp"

#include <algorithm>

#include "actions.hpp"
#include "catalog.hpp"
#include "grading_rules.hpp"

namespace vantorr {

namespace {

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

// The closing marker names the campaign's target and source; a report without
// one (a damaged save) falls back on its first affected host.
void find_target(const IncidentReport& report, IncidentArc& arc) {
    for (auto it = report.timeline.rbegin(); it != report.timeline.rend(); ++it) {
        if (it->event == EventKind::CAMPAIGN_ENDED) {
            arc.target = it->host;
            arc.source_ip = it->source_ip;
            arc.closing_event = it->id;
            return;
        }
    }
    if (!report.affected_hosts.empty()) arc.target = report.affected_hosts.front();
}

// The report names its attacker; each catalogue attack has its own persona.
std::optional<CampaignKind> kind_of(const IncidentReport& report, const World& world) {
    for (const auto& persona : world.attackers) {
        if (persona.name != report.attacker) continue;
        for (const auto& attack : catalog().attacks) {
            if (attack.attacker_id == persona.id) return attack.kind;
        }
    }
    return std::nullopt;
}

// An action in the tick of the close came before it only if the log had not
// yet reached the closing marker.
bool came_before_close(const IncidentArc& arc, const OperatorAction& action) {
    if (action.tick != arc.closed || arc.closing_event == 0) return action.tick <= arc.closed;
    return action.next_event <= arc.closing_event;
}

bool is_identity_attack(const IncidentArc& arc) {
    return arc.kind == CampaignKind::BruteForce || arc.kind == CampaignKind::StolenCredential;
}

u64 maintenance_seconds(ResponseKind kind) { return kind == ResponseKind::Patch ? kPatchSeconds : kRestoreSeconds; }

bool in_maintenance_at(const OperatorAction& action, u64 tick) {
    return (action.kind == ResponseKind::Patch || action.kind == ResponseKind::Restore) && action.tick <= tick &&
           tick < action.tick + maintenance_seconds(action.kind);
}

// What a defender's action did to a campaign that never got in, if anything.
std::optional<StopKind> stops_at_perimeter(const IncidentArc& arc, const OperatorAction& action, bool in_place) {
    switch (action.kind) {
        case ResponseKind::BlockSource:
            if (action.target == arc.source_ip) return StopKind::Blocked;
            return std::nullopt;
        case ResponseKind::Isolate:
            if (action.target == arc.target) return StopKind::Isolated;
            return std::nullopt;
        case ResponseKind::Patch:
        case ResponseKind::Restore:
            if (action.target != arc.target) return std::nullopt;
            if (in_maintenance_at(action, arc.closed)) return StopKind::InMaintenance;
            if (action.kind == ResponseKind::Patch && arc.kind == CampaignKind::WebCompromise) return StopKind::Patched;
            return std::nullopt;
        case ResponseKind::RotateCredentials:
            // Any rotation ends a weak password; a stolen credential is only
            // made useless by one after the campaign learned it, or, where
            // leaks are what a campaign steals, after the leak.
            if (arc.kind == CampaignKind::BruteForce) return StopKind::Rotated;
            if (arc.kind == CampaignKind::StolenCredential && !in_place) return StopKind::Rotated;
            return std::nullopt;
        case ResponseKind::DisableUser:
            if (is_identity_attack(arc)) return StopKind::Disabled;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// What a defender's action did to a campaign with footholds, if anything.
std::optional<StopKind> stops_footholds(const IncidentArc& arc, const IncidentReport& report,
                                        const OperatorAction& action) {
    const auto affected = [&] {
        return std::find(report.affected_hosts.begin(), report.affected_hosts.end(), action.target) !=
               report.affected_hosts.end();
    };
    switch (action.kind) {
        case ResponseKind::Isolate: return affected() ? std::optional(StopKind::Isolated) : std::nullopt;
        case ResponseKind::RotateCredentials: return StopKind::Rotated;
        case ResponseKind::DisableUser: return StopKind::Disabled;
        case ResponseKind::Patch:
        case ResponseKind::Restore:
            return affected() && in_maintenance_at(action, arc.closed) ? std::optional(StopKind::InMaintenance)
                                                                         : std::nullopt;
        default: return std::nullopt;
    }
}

// The last change before the close that closed the attacker's way: the
// containment the core applied followed from the world as that change left it.
std::optional<CampaignStop> find_stop(const IncidentArc& arc, const IncidentReport& report, bool escalation) {
    std::optional<CampaignStop> stop;
    const auto consider = [&](const OperatorAction& action, std::optional<StopKind> how) {
        if (how) stop = CampaignStop{*how, action};
    };
    if (report.affected_hosts.empty()) {
        for (const auto& action : arc.before) consider(action, stops_at_perimeter(arc, action, !escalation));
        for (const auto& action : arc.during) consider(action, stops_at_perimeter(arc, action, false));
    } else {
        for (const auto& action : arc.during) consider(action, stops_footholds(arc, report, action));
    }
    return stop;
}

bool resumed_between(const World& world, const std::string& host, u64 after, u64 before) {
    return std::any_of(world.operator_actions.begin(), world.operator_actions.end(), [&](const OperatorAction& a) {
        return a.kind == ResponseKind::Resume && a.target == host && a.tick > after && a.tick < before;
    });
}

// A restore counts from the campaign's start until the host serves again,
// and always within the grace after the close.
bool counts_as_restore(const IncidentArc& arc, const World& world, const OperatorAction& action) {
    if (action.kind != ResponseKind::Restore || action.tick < arc.started) return false;
    return action.tick <= arc.closed + kRestoreGraceSeconds || !resumed_between(world, action.target, arc.closed, action.tick);
}

void find_restores(const IncidentReport& report, const World& world, IncidentArc& arc) {
    for (const auto& host : report.affected_hosts) {
        const auto restore = std::find_if(world.operator_actions.begin(), world.operator_actions.end(),
                                          [&](const OperatorAction& a) {
                                              return a.target == host && counts_as_restore(arc, world, a);
                                          });
        if (restore == world.operator_actions.end()) {
            arc.unrestored.push_back(host);
        } else {
            arc.restores.push_back(*restore);
        }
    }
    std::sort(arc.restores.begin(), arc.restores.end(),
              [](const OperatorAction& a, const OperatorAction& b) { return a.tick < b.tick; });
}

}  // namespace

IncidentArc incident_arc(const IncidentReport& report, const World& world) {
    IncidentArc arc;
    arc.started = started_tick(report);
    arc.closed = report.closed_tick;
    arc.contained = report.time_to_contain.has_value();
    arc.kind = kind_of(report, world);
    find_target(report, arc);
    for (const auto& action : world.operator_actions) {
        if (action.tick < arc.started) {
            arc.before.push_back(action);
        } else if (came_before_close(arc, action)) {
            arc.during.push_back(action);
        }
    }
    find_restores(report, world, arc);
    if (arc.contained) arc.stop = find_stop(arc, report, world.escalation.has_value());
    return arc;
}

}  // namespace vantorr
