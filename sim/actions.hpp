#pragma once
// The operator's thirteen actions: the record read from the console's JSON,
// and the operator half of `apply` (checks in order, then effects, then the
// post-action review that contains and closes campaigns).

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// Costs and durations of the response actions, in whole dollars and ticks.
// The console's captions and checks are generated from these.
inline constexpr i64 kRestoreFee = 20;
inline constexpr i64 kSegmentFee = 40;
inline constexpr u64 kPatchSeconds = 12;
inline constexpr u64 kRestoreSeconds = 15;

struct Action {
    enum class Type {
        Buy,
        Deploy,
        BlockSource,
        Isolate,
        Resume,
        RotateCredentials,
        DisableUser,
        EnableUser,
        Patch,
        Restore,
        Segment,
        Pause,
        Practice,
    };
    static constexpr Type kLastType = Type::Practice;  // sizes the table of action shapes
    Type type = Type::Pause;
    // The one text field of the action ("kind", "host" or "source_ip"); empty
    // for the five actions that carry none.
    std::string argument;
    bool operator==(const Action&) const = default;
};

// Reads an action object: "type" anywhere, its one text field required,
// other keys ignored. An unknown or missing "type" or a missing or mistyped
// field fails with a line that says what is wrong.
Result<Action> read_action(const nlohmann::json& json);

// The action's JSON "type" ("deploy", "rotate_credentials", ...).
std::string_view action_type_name(Action::Type type);

// Whether the console offers a host action on `server` now: the action's own
// checks pass (for Resume, all but the recovery check, whose refusal is the
// message the operator needs), and no host is isolated mid-maintenance.
bool offers_host_action(const World& world, const Server& server, Action::Type type);

// Whether the console offers `action`, a buy (its "kind") or a segment, now:
// the action's own checks pass. Any other action is not asked here.
bool offers_rack_action(const World& world, const Action& action);

// Every action's JSON "type", in declaration order, comma-separated.
std::string action_type_list();

// The action's checks and effects followed by the post-action review. A
// refusal (its exact text) leaves the world unchanged. A world that keeps a
// journal records the accepted action; a shift that has ended refuses
// every action with kShiftOverText.
Status apply_action(World& world, const Action& action);

// The name of the one text field of the action whose JSON "type" is `type`
// ("host", "kind", "source_ip"), or "" for one that carries none or an
// unknown type.
std::string_view action_field_name(std::string_view type);

// Strict dotted-quad IPv4: four 0–255 octets, no leading zeros, nothing else.
bool is_strict_ipv4(std::string_view text);

}  // namespace vantorr
