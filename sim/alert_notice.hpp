#pragma once
// How the console should treat each alert: a threat (news about the defence,
// answered by one action) or a detection (a sign of the attacker, to be
// investigated). Derived from the alerts whenever the view is built, never
// stored.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "enum_names.hpp"
#include "model.hpp"

namespace vantorr {

enum class AlertKind : u8 { threat, detection };
inline constexpr AlertKind kLastAlertKind = AlertKind::detection;

template <>
struct EnumNames<AlertKind> {
    static constexpr auto names = std::to_array<std::string_view>({"threat", "detection"});
};
static_assert(EnumNames<AlertKind>::names.size() == count_through(kLastAlertKind));

// An action as the console sends it: its "type" and, for a host action, the host.
struct NoticeAction {
    std::string type;
    std::optional<std::string> host;
    bool operator==(const NoticeAction&) const = default;
};

// The one action that answers a threat, with its button's caption.
struct NoticeAnswer {
    std::string label;
    NoticeAction action;
    bool operator==(const NoticeAnswer&) const = default;
};

struct AlertNotice {
    u64 alert_id = 0;
    AlertKind kind = AlertKind::detection;
    std::string host;
    std::optional<NoticeAnswer> answer;
    bool operator==(const AlertNotice&) const = default;
};

// One notice per alert of the world, in the same order.
std::vector<AlertNotice> alert_notices(const World& world);

}  // namespace vantorr
