#pragma once
// Detection over the events of the current clock step: four alert rules,
// de-duplication against open alerts, the 60-alert bound, and the campaign
// timeline update.

#include <string_view>

#include "model.hpp"

namespace vantorr {

// The failed-login rule a new world starts with. The alert's detail always
// names this window ("within 60s"), also in a world whose rule was changed:
// the text describes the rule as shipped, while the count follows the world.
inline constexpr std::string_view kFailedLoginRuleId = "auth-burst";
inline constexpr u64 kFailedLoginThreshold = 5;
inline constexpr u64 kFailedLoginWindowSeconds = 60;

// The title of the failed-login rule's alert.
inline constexpr std::string_view kAuthAnomalyAlertTitle = "Authentication anomaly";

void detect(World& world);

}  // namespace vantorr
