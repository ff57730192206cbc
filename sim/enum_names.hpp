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

// How many enumerators an enumeration has, given its last one. Each table
// below must hold exactly that many names, counted through the kLast…
// constant declared under its enumeration: a name without an enumerator, or
// an enumerator added before the last one without its name, does not
// compile; a new last enumerator moves that constant and so its table.
template <class E>
constexpr std::size_t count_through(E last) {
    return static_cast<std::size_t>(last) + 1;
}

template <>
struct EnumNames<WorldMode> {
    static constexpr auto names = std::to_array<std::string_view>({"LocalTraining", "Hosted"});
};
static_assert(EnumNames<WorldMode>::names.size() == count_through(kLastWorldMode));

template <>
struct EnumNames<Pace> {
    static constexpr auto names = std::to_array<std::string_view>({"standard", "calm"});
};
static_assert(EnumNames<Pace>::names.size() == count_through(kLastPace));

template <>
struct EnumNames<AttackStage> {
    static constexpr auto names = std::to_array<std::string_view>({
        "Reconnaissance", "InitialAccess", "Execution",   "Persistence", "Discovery",
        "LateralMovement", "Collection",   "Exfiltration", "Complete",    "Contained",
    });
};
static_assert(EnumNames<AttackStage>::names.size() == count_through(kLastAttackStage));

template <>
struct EnumNames<EventKind> {
    static constexpr auto names = std::to_array<std::string_view>({
        "AUTH_LOGIN_FAILED", "AUTH_LOGIN_SUCCESS", "HTTP_REQUEST",       "PROCESS_STARTED",
        "FILE_CREATED",      "NETWORK_CONNECTION", "FIREWALL_BLOCK",     "DATA_TRANSFER",
        "SERVICE_STARTED",   "SERVICE_STOPPED",    "HOST_ISOLATED",      "SOURCE_BLOCKED",
        "CREDENTIAL_ROTATED", "USER_DISABLED",     "SERVICE_PATCHED",    "BACKUP_RESTORED",
        "NETWORK_SEGMENTED", "CAMPAIGN_ENDED",    "SECURITY_ADVISORY",  "CREDENTIAL_EXPOSED",
    });
};
static_assert(EnumNames<EventKind>::names.size() == count_through(kLastEventKind));

template <>
struct EnumNames<AttackOperation> {
    static constexpr auto names = std::to_array<std::string_view>({
        "enumerate_public_service", "attempt_initial_access", "execute_simulated_task",
        "establish_persistence",    "discover_reachable_hosts", "attempt_lateral_movement",
        "collect_records",          "transfer_records",
    });
};
static_assert(EnumNames<AttackOperation>::names.size() == count_through(kLastAttackOperation));

// A campaign controller's "kind" (the player variant also carries "player_id").
template <>
struct EnumNames<CampaignController::Kind> {
    static constexpr auto names = std::to_array<std::string_view>({"npc", "player"});
};
static_assert(EnumNames<CampaignController::Kind>::names.size() == count_through(CampaignController::kLastKind));

template <>
struct EnumNames<CampaignKind> {
    static constexpr auto names = std::to_array<std::string_view>({"brute_force", "stolen_credential", "web_compromise"});
};
static_assert(EnumNames<CampaignKind>::names.size() == count_through(kLastCampaignKind));

template <>
struct EnumNames<ResponseKind> {
    // The names of the actions that make them.
    static constexpr auto names = std::to_array<std::string_view>({"deploy", "block_source", "isolate", "resume",
                                                                   "rotate_credentials", "disable_user", "patch",
                                                                   "restore", "segment"});
};
static_assert(EnumNames<ResponseKind>::names.size() == count_through(kLastResponseKind));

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
