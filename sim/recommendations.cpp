#include "recommendations.hpp"

#include <algorithm>
#include <array>

namespace vantorr {

namespace {

bool did(const std::vector<OperatorAction>& actions, ResponseKind kind) {
    return std::any_of(actions.begin(), actions.end(), [&](const OperatorAction& a) { return a.kind == kind; });
}

// A defence counts whether it was in place before the campaign began or
// made while it ran.
bool in_place_or_made(const IncidentArc& arc, ResponseKind kind) {
    return did(arc.before, kind) || did(arc.during, kind);
}

bool rotated(const IncidentArc& arc) { return in_place_or_made(arc, ResponseKind::RotateCredentials); }

// Every affected host restored (a restore needs the host isolated first);
// with none affected there was nothing to restore.
bool isolated_and_restored(const IncidentArc& arc) { return arc.unrestored.empty(); }

bool segmented(const IncidentArc& arc) { return in_place_or_made(arc, ResponseKind::Segment); }

// The exposed service the campaign came through was patched.
bool patched(const IncidentArc& arc) {
    const auto patches_target = [&](const OperatorAction& a) {
        return a.kind == ResponseKind::Patch && a.target == arc.target;
    };
    return std::any_of(arc.before.begin(), arc.before.end(), patches_target) ||
           std::any_of(arc.during.begin(), arc.during.end(), patches_target);
}

constexpr std::array kRecommendations{
    Recommendation{"Rotate the shared deployment credential; an IP block does not revoke a session.", rotated},
    Recommendation{"Isolate and restore affected hosts to remove endpoint persistence.", isolated_and_restored},
    Recommendation{"Segment DMZ from internal administration to limit lateral movement.", segmented},
    Recommendation{"Patch exposed web services during planned maintenance.", patched},
};

}  // namespace

std::span<const Recommendation> recommendations() { return kRecommendations; }

std::optional<bool> acted_on(std::string_view text, const IncidentArc& arc) {
    for (const auto& row : kRecommendations) {
        if (row.text == text) return row.acted_on(arc);
    }
    return std::nullopt;
}

}  // namespace vantorr
