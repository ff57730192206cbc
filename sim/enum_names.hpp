#pragma once
// The JSON names of every enumeration, in declaration order. The JSON form of
// an enumeration value is its name as a string; reading an unknown name fails.

#include <array>
#include <optional>
#include <string_view>

#include "model.hpp"

namespace vantorr {

template <class E>
struct EnumNames;

template <>
struct EnumNames<WorldMode> {
    static constexpr std::array<std::string_view, 2> names{"LocalTraining", "Hosted"};
};

template <>
struct EnumNames<AttackStage> {
    static constexpr std::array<std::string_view, 10> names{
        "Reconnaissance", "InitialAccess", "Execution",   "Persistence", "Discovery",
        "LateralMovement", "Collection",   "Exfiltration", "Complete",    "Contained",
    };
};

template <>
struct EnumNames<EventKind> {
    static constexpr std::array<std::string_view, 18> names{
        "AUTH_LOGIN_FAILED", "AUTH_LOGIN_SUCCESS", "HTTP_REQUEST",       "PROCESS_STARTED",
        "FILE_CREATED",      "NETWORK_CONNECTION", "FIREWALL_BLOCK",     "DATA_TRANSFER",
        "SERVICE_STARTED",   "SERVICE_STOPPED",    "HOST_ISOLATED",      "SOURCE_BLOCKED",
        "CREDENTIAL_ROTATED", "USER_DISABLED",     "SERVICE_PATCHED",    "BACKUP_RESTORED",
        "NETWORK_SEGMENTED", "CAMPAIGN_ENDED",
    };
};

template <>
struct EnumNames<AttackOperation> {
    static constexpr std::array<std::string_view, 8> names{
        "enumerate_public_service", "attempt_initial_access", "execute_simulated_task",
        "establish_persistence",    "discover_reachable_hosts", "attempt_lateral_movement",
        "collect_records",          "transfer_records",
    };
};

template <class E>
concept NamedEnum = requires { EnumNames<E>::names; };

template <NamedEnum E>
constexpr std::string_view enum_name(E value) {
    return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

template <NamedEnum E>
constexpr std::optional<E> enum_from_name(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

// The event label used by the log search and the save's event table.
constexpr std::string_view label(EventKind kind) { return enum_name(kind); }

}  // namespace vantorr
