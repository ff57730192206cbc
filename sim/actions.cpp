#include "actions.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "campaign.hpp"
#include "catalog.hpp"
#include "containment.hpp"
#include "escalation.hpp"
#include "escalation_rules.hpp"
#include "event_log.hpp"
#include "journal.hpp"
#include "json_write.hpp"
#include "money.hpp"
#include "rack.hpp"
#include "text_line.hpp"

namespace vantorr {

namespace {

using Type = Action::Type;

// Each action's JSON "type" and the name of its one text field ("" for none).
struct ActionShape {
    Type action;
    std::string_view type;
    std::string_view field;
};

// One row per Action::Type, in its order (checked below), so that every
// action can be read and the error for an unknown type lists them as declared.
constexpr std::array kShapes{
    ActionShape{Type::Buy, "buy", "kind"},
    ActionShape{Type::Deploy, "deploy", "host"},
    ActionShape{Type::BlockSource, "block_source", "source_ip"},
    ActionShape{Type::Isolate, "isolate", "host"},
    ActionShape{Type::Resume, "resume", "host"},
    ActionShape{Type::RotateCredentials, "rotate_credentials", ""},
    ActionShape{Type::DisableUser, "disable_user", ""},
    ActionShape{Type::EnableUser, "enable_user", ""},
    ActionShape{Type::Patch, "patch", "host"},
    ActionShape{Type::Restore, "restore", "host"},
    ActionShape{Type::Segment, "segment", ""},
    ActionShape{Type::Pause, "pause", ""},
    ActionShape{Type::Practice, "practice", "kind"},
};

constexpr bool one_shape_per_action_in_order() {
    if (kShapes.size() != static_cast<std::size_t>(Action::kLastType) + 1) return false;
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        if (kShapes[i].action != static_cast<Type>(i)) return false;
    }
    return true;
}
static_assert(one_shape_per_action_in_order(), "kShapes needs one row per Action::Type, in declaration order");

// At most kMaxExcerptBytes of an unknown "type", cut on a character boundary
// and written as a JSON string: the error must stay one short line, whatever
// line breaks or megabytes the page sent.
std::string json_string_excerpt(const std::string& text) {
    std::size_t cut = std::min(text.size(), kMaxExcerptBytes);
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string shown;
    write_json_string(shown, std::string_view(text).substr(0, cut));
    if (cut < text.size()) shown.insert(shown.size() - 1, "\xE2\x80\xA6");  // the ellipsis goes inside the quotes
    return shown;
}

// ---- the thirteen actions: every check first, then the effects ---------------

// The events of the operator's own work on a host or the identity come from
// the console's machine.
void log_operator_event(World& world, EventKind kind, std::string_view host, std::string_view message) {
    emit(world, kind, host, kLocalhost, "", kOperatorUser, message);
}

// Patch and restore take the host down for `seconds`; the clock finishes the job.
void start_maintenance(World& world, Server& server, u64 seconds, const char* kind, const std::string& message) {
    server.maintenance_until = world.tick + seconds;
    server.maintenance_kind = kind;
    log_operator_event(world, EventKind::SERVICE_STOPPED, server.id, message);
}

// Charges a fee the action's own checks have already allowed. Escalation
// charges a rotation or a restore always: a player short of cash after a
// breach must still be able to recover (cash may go negative).
void charge_always(World& world, i64 dollars) { world.cash = subtract_money(world.cash, dollars * kMicrosPerDollar); }

// ---- the checks of buy and segment, before any effect -------------------------
// The console asks these too (rack_offers.hpp), so each rule lives here only.

Status check_buy(const World& world, const std::string& kind) {
    const ServiceSpec* service = service_spec(kind);
    if (!service) return fail("Unknown server type");
    if (world.servers.size() >= kRackCapacity) {
        return fail("Rack capacity reached (" + std::to_string(kRackCapacity) + " servers).");
    }
    return can_spend(world, service->price);
}

Status check_segment(const World& world) {
    if (world.network.segmented) return fail("Network already segmented");
    return can_spend(world, kSegmentFee);
}

Status buy(World& world, const std::string& kind) {
    if (auto ready = check_buy(world, kind); !ready) return ready;
    charge_always(world, service_spec(kind)->price);
    add_server(world, kind);
    return {};
}

// ---- the checks of the five host actions, before any effect ------------------
// The console asks these too (host_offers.hpp), so each rule lives here only.

Status check_deploy(const World&, const Server& server) {
    if (server.deployed) return fail("Service already deployed");
    return {};
}

Status check_isolate(const World&, const Server& server) {
    if (server.isolated) return fail("Host already isolated");
    return {};
}

Status check_resume(const World& world, const Server& server) {
    if (in_maintenance(server, world.tick)) return fail("Wait for maintenance to finish.");
    return {};
}

// The recovery check is Resume's second step: the console still offers
// Resume on a host the attacker holds, so that this refusal tells the
// operator what is left to do.
Status check_recovery(const World& world, const Server& server) {
    if (world.identity.mode != WorldMode::LocalTraining) return {};
    for (const auto& foothold : world.footholds) {
        if (foothold.host == server.id)
            return fail("Recovery check failed: restore a clean backup before reconnecting this host.");
    }
    return {};
}

Status check_patch(const World& world, const Server& server) {
    if (in_maintenance(server, world.tick)) return fail("Maintenance already running");
    if (server.patched) return fail("Service is already patched");
    return {};
}

Status check_restore(const World& world, const Server& server) {
    if (in_maintenance(server, world.tick)) return fail("Maintenance already running");
    if (!server.isolated) return fail("Isolate the host before restoring.");
    if (!server.backup.clean) return fail("No clean recovery point available");
    // Escalation runs recovery on credit: a player short of cash after a
    // breach must still be able to recover.
    if (!world.escalation) return can_spend(world, kRestoreFee);
    return {};
}

Status deploy(World& world, Server& server) {
    if (auto ready = check_deploy(world, server); !ready) return ready;
    server.deployed = true;
    log_operator_event(world, EventKind::SERVICE_STARTED, server.id,
                       "Service deployed; public or internal route follows its network zone.");
    return {};
}

Status block_source(World& world, const std::string& address) {
    if (!is_strict_ipv4(address)) return fail("Enter a valid source IPv4 address");
    for (const auto& rule : world.network.rules) {
        if (rule.source == address) return fail("Source already blocked");
    }
    world.network.rules.push_back(FirewallRule{address, "*", "*", "deny"});
    emit(world, EventKind::SOURCE_BLOCKED, "FIREWALL", address, "*", kOperatorUser,
         "Ingress source blocked. Existing host sessions and persistence are unaffected.");
    return {};
}

Status isolate(World& world, Server& server) {
    if (auto ready = check_isolate(world, server); !ready) return ready;
    server.isolated = true;
    log_operator_event(world, EventKind::HOST_ISOLATED, server.id,
                       "All host network paths denied. Service revenue suspended; operating costs continue.");
    return {};
}

Status resume(World& world, Server& server) {
    if (auto ready = check_resume(world, server); !ready) return ready;
    if (auto clean = check_recovery(world, server); !clean) return clean;
    const bool training = world.identity.mode == WorldMode::LocalTraining;
    server.isolated = false;
    if (training) {
        for (auto& alert : world.alerts) {
            // An escalation threat's alert waits for its own answer (a patch).
            if (alert.host == server.id && !(world.escalation && is_threat_alert(alert))) alert.resolved = true;
        }
    }
    log_operator_event(world, EventKind::SERVICE_STARTED, server.id,
                       "Host reconnected after recovery checks. Service revenue resumed.");
    return {};
}

Status rotate_credentials(World& world) {
    world.user.credential.version += 1;
    world.user.credential.weak = false;
    if (world.escalation) {
        charge_always(world, escalation_rules::kRotationFee);
        resolve_threat_alerts(world, kExposureAlertTitle);
        log_operator_event(world, EventKind::CREDENTIAL_ROTATED, "IDENTITY",
                           "Deployment credential rotated \xC2\xB7 $" + std::to_string(escalation_rules::kRotationFee) +
                               ". Previously stolen versions invalid; existing sessions remain.");
        return {};
    }
    log_operator_event(world, EventKind::CREDENTIAL_ROTATED, "IDENTITY",
                       "Deployment credential rotated. Previously stolen versions invalid; existing sessions remain.");
    return {};
}

// A web shell's session is not the account's, so disabling the account
// leaves it open (only escalation makes web shells).
void revoke_account_session(Access& access) {
    if (access.privilege != kWebShellPrivilege) access.session = false;
}

Status disable_user(World& world) {
    world.user.enabled = false;
    for (auto& foothold : world.footholds) revoke_account_session(foothold);
    if (world.campaign) {
        for (auto& access : world.campaign->current_access) revoke_account_session(access);
    }
    log_operator_event(world, EventKind::USER_DISABLED, "IDENTITY",
                       world.escalation
                           ? "deploy disabled; active identity sessions revoked. Startup persistence and web shells "
                             "are unaffected. Internal services earn nothing until the account is enabled again."
                           : "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.");
    return {};
}

Status enable_user(World& world) {
    world.user.enabled = true;
    return {};
}

Status patch(World& world, Server& server) {
    if (auto ready = check_patch(world, server); !ready) return ready;
    start_maintenance(world, server, kPatchSeconds, "patch",
                      "Patch started \xC2\xB7 " + std::to_string(kPatchSeconds) + " seconds service downtime");
    return {};
}

Status restore(World& world, Server& server) {
    // check_restore refuses a classic player who cannot pay the fee.
    if (auto ready = check_restore(world, server); !ready) return ready;
    charge_always(world, kRestoreFee);
    start_maintenance(world, server, kRestoreSeconds, "restore",
                      "Clean restore started \xC2\xB7 " + std::to_string(kRestoreSeconds) + " seconds \xC2\xB7 $" +
                          std::to_string(kRestoreFee));
    return {};
}

Status segment(World& world) {
    if (auto ready = check_segment(world); !ready) return ready;
    charge_always(world, kSegmentFee);
    world.network.segmented = true;
    emit(world, EventKind::NETWORK_SEGMENTED, "FIREWALL", "dmz", "internal", kOperatorUser,
         "DMZ \xE2\x86\x92 internal SSH denied. Application service routes remain available.");
    return {};
}

Status pause(World& world) {
    world.paused = !world.paused;
    return {};
}

// The five host actions refuse a host the rack does not hold before any
// check of their own.
Status on_named_host(World& world, const std::string& host, Status (*action)(World&, Server&)) {
    Server* server = find_server(world, host);
    if (!server) return fail("Unknown host");
    return action(world, *server);
}

Status run_action(World& world, const Action& action) {
    const std::string& arg = action.argument;
    switch (action.type) {
        case Type::Buy: return buy(world, arg);
        case Type::Deploy: return on_named_host(world, arg, deploy);
        case Type::BlockSource: return block_source(world, arg);
        case Type::Isolate: return on_named_host(world, arg, isolate);
        case Type::Resume: return on_named_host(world, arg, resume);
        case Type::RotateCredentials: return rotate_credentials(world);
        case Type::DisableUser: return disable_user(world);
        case Type::EnableUser: return enable_user(world);
        case Type::Patch: return on_named_host(world, arg, patch);
        case Type::Restore: return on_named_host(world, arg, restore);
        case Type::Segment: return segment(world);
        case Type::Pause: return pause(world);
        case Type::Practice: return start_campaign(world, arg);
    }
    return fail("Unknown action");
}

// The response an accepted action makes, as the review reads it; buying,
// enabling the account, pausing and practice are not responses.
std::optional<ResponseKind> response_kind(Type type) {
    switch (type) {
        case Type::Deploy: return ResponseKind::Deploy;
        case Type::BlockSource: return ResponseKind::BlockSource;
        case Type::Isolate: return ResponseKind::Isolate;
        case Type::Resume: return ResponseKind::Resume;
        case Type::RotateCredentials: return ResponseKind::RotateCredentials;
        case Type::DisableUser: return ResponseKind::DisableUser;
        case Type::Patch: return ResponseKind::Patch;
        case Type::Restore: return ResponseKind::Restore;
        case Type::Segment: return ResponseKind::Segment;
        case Type::Buy:
        case Type::EnableUser:
        case Type::Pause:
        case Type::Practice: return std::nullopt;
    }
    return std::nullopt;
}

void record_response(World& world, const Action& action) {
    const auto kind = response_kind(action.type);
    if (!kind) return;
    auto& actions = world.operator_actions;
    actions.push_back(OperatorAction{*kind, action.argument, world.tick, world.next_event});
    if (actions.size() > kMaxOperatorActions) actions.erase(actions.begin());
}

// After every accepted action: catch the timeline up, then see whether the
// defender's new state has contained the campaign, and close it if so.
void review_campaign(World& world) {
    if (world.campaign) {
        AttackCampaign& c = *world.campaign;
        update_timeline(c, world);
        if (check_containment(world, c, ContainmentCheck::ActionReview) == Containment::Contained) {
            c.stage = AttackStage::Contained;
        }
    }
    finish_campaign(world);
}

bool is_octet(std::string_view digits) {
    if (digits.empty() || digits.size() > 3) return false;
    if (digits.size() > 1 && digits[0] == '0') return false;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 255;
}

}  // namespace

std::string_view action_type_name(Action::Type type) { return kShapes[static_cast<std::size_t>(type)].type; }

bool offers_host_action(const World& world, const Server& server, Action::Type type) {
    switch (type) {
        case Type::Deploy: return static_cast<bool>(check_deploy(world, server));
        // Cutting a host off in the middle of its maintenance job is not offered.
        case Type::Isolate: return check_isolate(world, server) && !in_maintenance(server, world.tick);
        case Type::Resume: return static_cast<bool>(check_resume(world, server));
        case Type::Patch: return static_cast<bool>(check_patch(world, server));
        case Type::Restore: return static_cast<bool>(check_restore(world, server));
        default: return false;
    }
}

bool offers_rack_action(const World& world, const Action& action) {
    switch (action.type) {
        case Type::Buy: return static_cast<bool>(check_buy(world, action.argument));
        case Type::Segment: return static_cast<bool>(check_segment(world));
        default: return false;
    }
}

bool is_strict_ipv4(std::string_view text) {
    if (text.size() > 15) return false;
    int octets = 0;
    while (true) {
        const auto dot = text.find('.');
        if (!is_octet(text.substr(0, dot))) return false;
        ++octets;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return octets == 4;
}

Result<Action> read_action(const nlohmann::json& json) {
    if (!json.is_object()) return fail("an action must be a JSON object");
    const auto type = json.find("type");
    if (type == json.end()) return fail("missing field `type`");
    if (!type->is_string()) return fail("field `type` must be a string");
    const auto& name = type->get_ref<const std::string&>();
    for (const auto& shape : kShapes) {
        if (shape.type != name) continue;
        Action action{shape.action, {}};
        const std::string_view field = shape.field;
        if (field.empty()) return action;
        const auto value = json.find(field);
        if (value == json.end()) return fail("missing field `" + std::string(field) + "` for action `" + name + "`");
        if (!value->is_string()) return fail("field `" + std::string(field) + "` must be a string");
        action.argument = value->get<std::string>();
        return action;
    }
    return fail("unknown action type " + json_string_excerpt(name) + ", expected one of " + action_type_list());
}

Status apply_action(World& world, const Action& action) {
    if (shift_is_over(world)) return fail(std::string(kShiftOverText));
    if (auto done = run_action(world, action); !done) return done;
    record_response(world, action);
    review_campaign(world);
    record_in_journal(world, action);
    return {};
}

std::string_view action_field_name(std::string_view type) {
    for (const auto& shape : kShapes) {
        if (shape.type == type) return shape.field;
    }
    return {};
}

std::string action_type_list() {
    std::string list;
    for (const auto& shape : kShapes) {
        if (!list.empty()) list += ", ";
        list += shape.type;
    }
    return list;
}

}  // namespace vantorr
