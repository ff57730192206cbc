/*
 * Builds one notice per alert, in the alerts' order, each marked threat or detection. Threats
 * arise only when the world has escalation set; each threat carries the single action that answers
 * it, built by answer_to, while a detection carries none.
 */
#include "alert_notice.hpp"

#include "actions.hpp"
#include "escalation.hpp"

namespace vantorr {

namespace {

// An alert titled kAdvisoryAlertTitle is answered by patching its own host. Any other threat is
// answered by rotating credentials, an action that names no host.
std::optional<NoticeAnswer> answer_to(const Alert& alert) {
    if (alert.title == kAdvisoryAlertTitle) {
        return NoticeAnswer{"Patch " + alert.host, {std::string(action_type_name(Action::Type::Patch)), alert.host}};
    }
    return NoticeAnswer{"Rotate credential",
                        {std::string(action_type_name(Action::Type::RotateCredentials)), std::nullopt}};
}

}  // namespace

std::vector<AlertNotice> alert_notices(const World& world) {
    std::vector<AlertNotice> notices;
    notices.reserve(world.alerts.size());
    for (const auto& alert : world.alerts) {
        // Only escalation issues threats; in a classic world every alert is a detection.
        if (world.escalation && is_threat_alert(alert)) {
            notices.push_back({alert.id, AlertKind::threat, alert.host, answer_to(alert)});
        } else {
            notices.push_back({alert.id, AlertKind::detection, alert.host, std::nullopt});
        }
    }
    return notices;
}

}  // namespace vantorr
