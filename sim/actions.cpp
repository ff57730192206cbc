#include "actions.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "campaign.hpp"
#include "catalog.hpp"
#include "json_write.hpp"
#include "reachability.hpp"
#include "event_log.hpp"
#include "money.hpp"
#include "rack.hpp"

namespace vantorr {

namespace {

// Each action's JSON "type" and the name of its one text field ("" for none).
struct ActionShape {
    std::string_view type;
    std::string_view field;
};

constexpr std::array<ActionShape, 13> kShapes{{
    {"buy", "kind"},
    {"deploy", "host"},
    {"block_source", "source_ip"},
    {"isolate", "host"},
    {"resume", "host"},
    {"rotate_credentials", ""},
    {"disable_user", ""},
    {"enable_user", ""},
    {"patch", "host"},
    {"restore", "host"},
    {"segment", ""},
    {"pause", ""},
    {"practice", "kind"},
}};

// Costs and durations of the response actions, in whole dollars and ticks.
constexpr i64 kRestoreFee = 20;
constexpr i64 kSegmentFee = 40;
constexpr u64 kPatchSeconds = 12;
constexpr u64 kRestoreSeconds = 15;

const std::string kLocalhost = "127.0.0.1";

// At most 40 bytes of an unknown "type", cut on a character boundary and
// written as a JSON string: the error must stay one short line, whatever
// line breaks or megabytes the page sent.
std::string quoted_excerpt(const std::string& text) {
    constexpr std::size_t kMaxShown = 40;
    std::size_t cut = std::min(text.size(), kMaxShown);
    while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    std::string shown;
    write_json_string(shown, std::string_view(text).substr(0, cut));
    if (cut < text.size()) shown.insert(shown.size() - 1, "\xE2\x80\xA6");  // the ellipsis goes inside the quotes
    return shown;
}

std::string type_list() {
    std::string list;
    for (const auto& shape : kShapes) {
        if (!list.empty()) list += ", ";
        list += shape.type;
    }
    return list;
}

// ---- the thirteen actions: every check first, then the effects ---------------

Status buy(World& world, const std::string& kind) {
    const ServiceSpec* service = service_spec(kind);
    if (!service) return fail("Unknown server type");
    if (world.servers.size() >= kRackCapacity) return fail("Rack capacity reached (8 servers).");
    if (auto paid = spend(world, service->price); !paid) return paid;
    add_server(world, kind);
    return {};
}

Status deploy(World& world, const std::string& host) {
    Server* server = find_server(world, host);
    if (!server) return fail("Unknown host");
    if (server->deployed) return fail("Service already deployed");
    server->deployed = true;
    emit(world, EventKind::SERVICE_STARTED, host, kLocalhost, "", "operator",
         "Service deployed; public or internal route follows its network zone.");
    return {};
}

Status block_source(World& world, const std::string& address) {
    if (!is_strict_ipv4(address)) return fail("Enter a valid source IPv4 address");
    for (const auto& rule : world.network.rules) {
        if (rule.source == address) return fail("Source already blocked");
    }
    world.network.rules.push_back(FirewallRule{address, "*", "*", "deny"});
    emit(world, EventKind::SOURCE_BLOCKED, "FIREWALL", address, "*", "operator",
         "Ingress source blocked. Existing host sessions and persistence are unaffected.");
    return {};
}

Status isolate(World& world, const std::string& host) {
    Server* server = find_server(world, host);
    if (!server) return fail("Unknown host");
    if (server->isolated) return fail("Host already isolated");
    server->isolated = true;
    emit(world, EventKind::HOST_ISOLATED, host, kLocalhost, "", "operator",
         "All host network paths denied. Service revenue suspended; operating costs continue.");
    return {};
}

Status resume(World& world, const std::string& host) {
    Server* server = find_server(world, host);
    if (!server) return fail("Unknown host");
    if (in_maintenance(*server, world.tick)) return fail("Wait for maintenance to finish.");
    const bool training = world.identity.mode == WorldMode::LocalTraining;
    if (training) {
        for (const auto& foothold : world.footholds) {
            if (foothold.host == host)
                return fail("Recovery check failed: restore a clean backup before reconnecting this host.");
        }
    }
    server->isolated = false;
    if (training) {
        for (auto& alert : world.alerts) {
            if (alert.host == host) alert.resolved = true;
        }
    }
    emit(world, EventKind::SERVICE_STARTED, host, kLocalhost, "", "operator",
         "Host reconnected after recovery checks. Service revenue resumed.");
    return {};
}

Status rotate_credentials(World& world) {
    world.user.credential.version += 1;
    world.user.credential.weak = false;
    emit(world, EventKind::CREDENTIAL_ROTATED, "IDENTITY", kLocalhost, "", "operator",
         "Deployment credential rotated. Previously stolen versions invalid; existing sessions remain.");
    return {};
}

Status disable_user(World& world) {
    world.user.enabled = false;
    for (auto& foothold : world.footholds) foothold.session = false;
    if (world.campaign) {
        for (auto& access : world.campaign->current_access) access.session = false;
    }
    emit(world, EventKind::USER_DISABLED, "IDENTITY", kLocalhost, "", "operator",
         "deploy disabled; active identity sessions revoked. Startup persistence is unaffected.");
    return {};
}

Status enable_user(World& world) {
    world.user.enabled = true;
    return {};
}

Status patch(World& world, const std::string& host) {
    Server* server = find_server(world, host);
    if (!server) return fail("Unknown host");
    if (in_maintenance(*server, world.tick)) return fail("Maintenance already running");
    if (server->patched) return fail("Service is already patched");
    server->maintenance_until = world.tick + kPatchSeconds;
    server->maintenance_kind = "patch";
    emit(world, EventKind::SERVICE_STOPPED, host, kLocalhost, "", "operator",
         "Patch started \xC2\xB7 12 seconds service downtime");
    return {};
}

Status restore(World& world, const std::string& host) {
    Server* server = find_server(world, host);
    if (!server) return fail("Unknown host");
    if (in_maintenance(*server, world.tick)) return fail("Maintenance already running");
    if (!server->isolated) return fail("Isolate the host before restoring.");
    if (!server->backup.clean) return fail("No clean recovery point available");
    if (auto paid = spend(world, kRestoreFee); !paid) return paid;
    server->maintenance_until = world.tick + kRestoreSeconds;
    server->maintenance_kind = "restore";
    emit(world, EventKind::SERVICE_STOPPED, host, kLocalhost, "", "operator",
         "Clean restore started \xC2\xB7 15 seconds \xC2\xB7 $20");
    return {};
}

Status segment(World& world) {
    if (world.network.segmented) return fail("Network already segmented");
    if (auto paid = spend(world, kSegmentFee); !paid) return paid;
    world.network.segmented = true;
    emit(world, EventKind::NETWORK_SEGMENTED, "FIREWALL", "dmz", "internal", "operator",
         "DMZ \xE2\x86\x92 internal SSH denied. Application service routes remain available.");
    return {};
}

Status pause(World& world) {
    world.paused = !world.paused;
    return {};
}

Status run_action(World& world, const Action& action) {
    const std::string& arg = action.argument;
    switch (action.type) {
        case Action::Type::Buy: return buy(world, arg);
        case Action::Type::Deploy: return deploy(world, arg);
        case Action::Type::BlockSource: return block_source(world, arg);
        case Action::Type::Isolate: return isolate(world, arg);
        case Action::Type::Resume: return resume(world, arg);
        case Action::Type::RotateCredentials: return rotate_credentials(world);
        case Action::Type::DisableUser: return disable_user(world);
        case Action::Type::EnableUser: return enable_user(world);
        case Action::Type::Patch: return patch(world, arg);
        case Action::Type::Restore: return restore(world, arg);
        case Action::Type::Segment: return segment(world);
        case Action::Type::Pause: return pause(world);
        case Action::Type::Practice: return start_campaign(world, arg);
    }
    return fail("Unknown action");
}

// After every accepted action: catch the timeline up, then see whether the
// defender's new state has contained the campaign, and close it if so.
void review_campaign(World& world) {
    if (world.campaign) {
        AttackCampaign& c = *world.campaign;
        update_timeline(c, world);
        bool holds = false;
        if (c.affected_hosts.empty()) {
            const std::string_view service = c.kind == "web_compromise" ? "https" : "ssh";
            holds = can_connect(world, c.source_ip, c.target, service);
        } else {
            for (const auto& access : c.current_access) {
                const Server* host = find_server(world, access.host);
                if (!host) continue;
                const bool usable = is_online(*host, world.tick) && is_live(access, world.user);
                const bool being_worked_on = !host->isolated && in_maintenance(*host, world.tick);
                if (usable || being_worked_on) holds = true;
            }
        }
        if (!holds) c.stage = AttackStage::Contained;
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
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        if (kShapes[i].type != name) continue;
        Action action{static_cast<Action::Type>(i), {}};
        const std::string_view field = kShapes[i].field;
        if (field.empty()) return action;
        const auto value = json.find(field);
        if (value == json.end()) return fail("missing field `" + std::string(field) + "` for action `" + name + "`");
        if (!value->is_string()) return fail("field `" + std::string(field) + "` must be a string");
        action.argument = value->get<std::string>();
        return action;
    }
    return fail("unknown action type " + quoted_excerpt(name) + ", expected one of " + type_list());
}

Status apply_action(World& world, const Action& action) {
    if (auto done = run_action(world, action); !done) return done;
    review_campaign(world);
    return {};
}

}  // namespace vantorr
