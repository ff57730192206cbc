#pragma once
// The facts of one incident over its whole arc, gathered from its report and
// from the world's record of the operator's actions: when it began and
// closed, whom it targeted, what the operator did before, during and after
// it, and what stopped it. The after-action review judges these facts, and
// nothing in them comes from the wording of a log message.

#include <optional>
#include <string>
#include <vector>

#include "model.hpp"

namespace vantorr {

// How the containment the core applied was brought about.
enum class StopKind {
    Blocked,        // the attacker's source was denied at the firewall
    Isolated,       // the host was cut off the network
    InMaintenance,  // the host was down for a patch or restore when the attacker came
    Patched,        // the finished patch closed the weakness the exploit needs
    Rotated,        // the credential the attacker knew stopped working
    Disabled,       // the deployment account was disabled
};

struct CampaignStop {
    StopKind how = StopKind::Blocked;
    OperatorAction by;  // the action that brought it about
};

struct IncidentArc {
    u64 started = 0;  // tick
    u64 closed = 0;   // tick
    std::string target;     // the campaign's first host
    std::string source_ip;  // the attacker's address
    u64 closing_event = 0;  // the id of the campaign's closing marker; 0 when the timeline lost it
    std::optional<CampaignKind> kind;  // absent for a report whose attacker the world no longer knows
    bool contained = false;
    std::vector<OperatorAction> before;  // in place when the campaign began
    std::vector<OperatorAction> during;  // from its start to its close
    // The clean restores of affected hosts that count: started after the
    // campaign began, and before the host served again or within the grace
    // after the close.
    std::vector<OperatorAction> restores;
    std::vector<std::string> unrestored;  // affected hosts without one, in the report's order
    std::optional<CampaignStop> stop;     // for a contained campaign, what contained it
};

IncidentArc incident_arc(const IncidentReport& report, const World& world);

}  // namespace vantorr
