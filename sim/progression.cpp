/*
 * Moves the world's attack campaign one clock step along a fixed kill chain from reconnaissance to
 * exfiltration. advance_campaign asks check_containment whether the campaign still runs, then
 * picks a step: the player's pending operation, or the step for the current stage. Before any
 * foothold it refuses the step when the perimeter is closed, then waits out the stage's time and
 * runs the step. Each step emits its events and sets the next stage. Footholds are kept both on
 * the campaign and in world.footholds, and escalation adds breach charges and repeated transfers.
 */
#include "progression.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "containment.hpp"
#include "escalation.hpp"
#include "escalation_rules.hpp"
#include "event_log.hpp"
#include "rack.hpp"
#include "reachability.hpp"

namespace vantorr {

namespace {

// Megabytes moved out by one successful transfer.
constexpr u64 kTransferMegabytes = 24;
// Password guessing waits this long at InitialAccess instead of stage_seconds,
constexpr u64 kPasswordGuessingWait = 20;
// failing a login at every even elapsed second up to this one.
constexpr u64 kLastGuessingFailure = 16;

bool contains(const auto& list, const auto& value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Pushes the foothold onto the campaign's accesses, the world's footholds and the affected hosts
// without looking for an existing entry, so a host gained twice appears twice in each list.
void gain_access(World& world, AttackCampaign& campaign, const std::string& host,
                 std::string_view privilege = "service") {
    Access access{host, std::string(privilege), true, false};
    campaign.current_access.push_back(access);
    world.footholds.push_back(access);
    campaign.affected_hosts.push_back(host);
}

// Step 0 only reports the connection and always moves to InitialAccess; the perimeter test has
// already run in advance_campaign.
void enumerate_public_service(World& world, AttackCampaign& c) {
    emit(world, EventKind::NETWORK_CONNECTION, c.target, c.source_ip, c.target, "",
         "Inbound connection to public service");
    c.stage = AttackStage::InitialAccess;
}

void fail_initial_access(World& world, AttackCampaign& c) {
    emit(world, EventKind::FIREWALL_BLOCK, c.target, c.source_ip, c.target, "deploy",
         "Initial access failed: service or identity control rejected attempt.");
    // A failed way in ends the campaign outright; there is no retry stage.
    c.stage = AttackStage::Contained;
}

void web_path(World& world, AttackCampaign& c) {
    const Server* target = find_server(world, c.target);
    // A missing or patched target ends the campaign; otherwise access needs no credential at all.
    if (!target || target->patched) return fail_initial_access(world, c);
    emit(world, EventKind::HTTP_REQUEST, c.target, c.source_ip, c.target, "web-service",
         "Unexpected admin handler response \xC2\xB7 HTTP 200");
    // Escalation: the way in is a shell in the web application, which no
    // account change closes.
    gain_access(world, c, c.target, world.escalation ? kWebShellPrivilege : "service");
    c.stage = AttackStage::Execution;
}

void attempt_initial_access(World& world, AttackCampaign& c) {
    const User& user = world.user;
    // Computed for every kind but consulted only for credential-based campaigns, since web
    // compromise branches off next.
    const bool identity_path = user.enabled && contains(user.allowed_hosts, c.target);
    if (c.kind == CampaignKind::WebCompromise) return web_path(world, c);
    if (!identity_path) return fail_initial_access(world, c);
    const bool known = contains(c.discovered_credentials, user.credential.version);
    // The user's current credential version must be among those discovered, so changing the
    // credential version stops the login. Brute force additionally needs a weak credential.
    if (!known || (c.kind == CampaignKind::BruteForce && !user.credential.weak)) return fail_initial_access(world, c);
    emit(world, EventKind::AUTH_LOGIN_SUCCESS, c.target, c.source_ip, c.target, "deploy",
         "SSH session opened \xC2\xB7 unfamiliar source network");
    gain_access(world, c, c.target);
    c.stage = AttackStage::Execution;
}

void execute_simulated_task(World& world, AttackCampaign& c) {
    emit(world, EventKind::PROCESS_STARTED, c.target, c.source_ip, "", "deploy",
         "Unexpected child process: service-worker \xE2\x86\x92 task-runner \xC2\xB7 unsigned executable");
    c.stage = AttackStage::Persistence;
}

// Persistence is set on every access to the target in both lists so the two copies agree; accesses
// on other hosts keep their flag.
void establish_persistence(World& world, AttackCampaign& c) {
    for (auto& access : c.current_access) {
        if (access.host == c.target) access.persistence = true;
    }
    for (auto& access : world.footholds) {
        if (access.host == c.target) access.persistence = true;
    }
    c.persistence = true;
    emit(world, EventKind::FILE_CREATED, c.target, c.source_ip, "", "deploy",
         "New recurring startup task registered: telemetry-sync");
    c.stage = AttackStage::Discovery;
}

void discover_reachable_hosts(World& world, AttackCampaign& c) {
    // Rebuilt from scratch each time: the target itself plus every server it can reach for
    // discovery.
    c.known_hosts.clear();
    for (const auto& server : world.servers) {
        if (server.id == c.target || can_connect(world, c.target, server.id, "discovery")) {
            c.known_hosts.push_back(server.id);
        }
    }
    // Harvesting the enabled user's current version is what lets lateral movement pass its
    // credential test. The version is appended without checking, so repeats can build up.
    if (world.user.enabled) c.discovered_credentials.push_back(world.user.credential.version);
    emit(world, EventKind::NETWORK_CONNECTION, c.target, c.target, "internal", "deploy",
         "Burst of internal service discovery connections");
    c.stage = AttackStage::LateralMovement;
}

// Only discovered hosts other than the target are tried, in world.servers order. Each gets exactly
// one event: blocked when ssh is unreachable, a foothold when the enabled user's discovered
// credential is allowed there, otherwise a failed login. The stage moves on whatever the outcomes.
void attempt_lateral_movement(World& world, AttackCampaign& c) {
    std::vector<std::string> candidates;
    for (const auto& server : world.servers) {
        if (server.id != c.target && contains(c.known_hosts, server.id)) candidates.push_back(server.id);
    }
    for (const auto& host : candidates) {
        const bool reachable = can_connect(world, c.target, host, "ssh");
        const User& user = world.user;
        const bool authorised = user.enabled && contains(c.discovered_credentials, user.credential.version) &&
                                contains(user.allowed_hosts, host);
        if (!reachable) {
            emit(world, EventKind::FIREWALL_BLOCK, host, c.target, host, "deploy",
                 "Lateral administration denied by network policy or host isolation");
        } else if (authorised) {
            emit(world, EventKind::AUTH_LOGIN_SUCCESS, host, c.target, host, "deploy",
                 "Internal SSH session opened using shared deployment identity");
            gain_access(world, c, host);
        } else {
            emit(world, EventKind::AUTH_LOGIN_FAILED, host, c.target, host, "deploy",
                 "Lateral authentication rejected: credential or account scope invalid");
        }
    }
    c.stage = AttackStage::Collection;
}

// The hosts of the footholds the attacker can work from right now.
std::vector<std::string> working_footholds(const World& world, const AttackCampaign& c) {
    // Only campaign accesses that pass is_usable count; a host gained twice is listed twice.
    std::vector<std::string> hosts;
    for (const auto& access : c.current_access) {
        if (is_usable(world, access)) hosts.push_back(access.host);
    }
    return hosts;
}

void collect_records(World& world, AttackCampaign& c) {
    // One staging event per working foothold; with none, only the stage changes.
    for (const auto& host : working_footholds(world, c)) {
        emit(world, EventKind::FILE_CREATED, host, host, "", "deploy",
             "Bulk service records staged in a temporary archive");
    }
    c.stage = AttackStage::Exfiltration;
}

// One transfer from every usable foothold that reaches the outside.
void transfer_from_footholds(World& world, AttackCampaign& c) {
    // Each working foothold that reaches kExfiltrationAddress over https adds 24 MB, so two such
    // footholds add 48 MB in one call, each charged separately under escalation.
    for (const auto& host : working_footholds(world, c)) {
        if (!can_connect(world, host, kExfiltrationAddress, "https")) continue;
        c.data_lost_mb += kTransferMegabytes;
        emit(world, EventKind::DATA_TRANSFER, host, host, kExfiltrationAddress, "deploy",
             std::to_string(kTransferMegabytes) + " MB outbound transfer to unfamiliar external destination");
        if (world.escalation) charge_breach(world, kTransferMegabytes);
    }
}

void transfer_records(World& world, AttackCampaign& c) {
    transfer_from_footholds(world, c);
    // Without escalation the campaign stops here, since chosen_step gives Complete no step.
    c.stage = AttackStage::Complete;
}

// Escalation: a completed campaign keeps transferring until it is contained.
void repeat_transfer(World& world, AttackCampaign& c) {
    // Restarting stage_since after each round spaces rounds kRepeatTransferSeconds apart;
    // containment is checked in advance_campaign before this runs.
    if (world.tick - c.stage_since < escalation_rules::kRepeatTransferSeconds) return;
    transfer_from_footholds(world, c);
    c.stage_since = world.tick;
}

void take_step(World& world, AttackCampaign& c, int step) {
    // Steps 0 to 7 follow the kill-chain order that step_of gives; any other number, such as an
    // out-of-range player operation, does nothing.
    switch (step) {
        case 0: return enumerate_public_service(world, c);
        case 1: return attempt_initial_access(world, c);
        case 2: return execute_simulated_task(world, c);
        case 3: return establish_persistence(world, c);
        case 4: return discover_reachable_hosts(world, c);
        case 5: return attempt_lateral_movement(world, c);
        case 6: return collect_records(world, c);
        case 7: return transfer_records(world, c);
        default: return;
    }
}

std::optional<int> chosen_step(const AttackCampaign& c) {
    // A player-controlled campaign moves only when an operation is pending, and takes that
    // operation's step whatever the current stage is.
    if (c.controller.kind == CampaignController::Kind::Player) {
        if (!c.pending_operation) return std::nullopt;
        return static_cast<int>(*c.pending_operation);
    }
    if (c.stage == AttackStage::Complete || c.stage == AttackStage::Contained) return std::nullopt;
    return step_of(c.stage);
}

// Perimeter check: before a foothold exists the attacker must still reach the target.
bool perimeter_blocks(World& world, AttackCampaign& c) {
    // Only the two stages before a foothold are checked. A closed perimeter then ends the campaign
    // with a single block event.
    if (c.stage != AttackStage::Reconnaissance && c.stage != AttackStage::InitialAccess) return false;
    if (perimeter_open(world, c)) return false;
    emit(world, EventKind::FIREWALL_BLOCK, c.target, c.source_ip, c.target, "",
         "Perimeter denied connection; no initial access established.");
    c.stage = AttackStage::Contained;
    return true;
}

// Whether the stage's wait is over; password guessing fails logins meanwhile.
bool wait_is_over(World& world, AttackCampaign& c, u64 elapsed) {
    // Brute force at InitialAccess ignores stage_seconds. Each call at an even elapsed time up to
    // 16 emits a failed login, up to nine of them (0, 2, … 16), and the step is allowed from
    // elapsed 20.
    if (c.stage == AttackStage::InitialAccess && c.kind == CampaignKind::BruteForce) {
        if (elapsed <= kLastGuessingFailure && elapsed % 2 == 0) {
            emit(world, EventKind::AUTH_LOGIN_FAILED, c.target, c.source_ip, c.target, "deploy",
                 "SSH authentication rejected \xC2\xB7 invalid deployment credential");
        }
        return elapsed >= kPasswordGuessingWait;
    }
    // Escalation: a weakness fresh from an advisory is left alone for a while.
    if (c.stage == AttackStage::InitialAccess && c.kind == CampaignKind::WebCompromise &&
        !advisory_exploitable(world, c.target)) {
        // No time limit applies here: the web step waits for as long as advisory_exploitable stays
        // false.
        return false;
    }
    return elapsed >= c.stage_seconds;
}

}  // namespace

void advance_campaign(World& world) {
    // The campaign lives inside the world; steps append to the world's lists
    // but never replace `world.campaign`, so the reference stays valid.
    AttackCampaign& c = *world.campaign;
    // Containment comes first so a contained campaign takes no step. A Paused result leaves
    // stage_since alone, so paused time still counts toward the stage wait.
    switch (check_containment(world, c, ContainmentCheck::ClockStep)) {
        case Containment::Holds: break;
        case Containment::Paused: return;
        case Containment::Contained: c.stage = AttackStage::Contained; return;
    }
    // Handled before chosen_step, which would give a Complete campaign no step.
    if (world.escalation && c.stage == AttackStage::Complete) return repeat_transfer(world, c);
    const auto step = chosen_step(c);
    if (!step) return;
    const u64 elapsed = world.tick - c.stage_since;
    // The perimeter test comes before the wait, so a closed perimeter ends the campaign at once
    // rather than after the stage time.
    if (perimeter_blocks(world, c)) return;
    if (!wait_is_over(world, c, elapsed)) return;
    take_step(world, c, *step);
    // The operation is cleared and the stage clock restarted only once a step has run, so a
    // pending operation carries across ticks until its wait is over.
    c.pending_operation.reset();
    c.stage_since = world.tick;
}

}  // namespace vantorr
