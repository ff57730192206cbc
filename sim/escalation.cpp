/*
 * Drives escalation worlds: a separate generator, seeded from the world seed, times threats that
 * either publish a web advisory or leak the current deployment credential. run_due_threat fires
 * when the threat tick arrives, schedules the next threat and pulls the next campaign closer. An
 * advisory unpatches every DMZ server, and a leak records the version that a stolen-credential
 * campaign receives. The remaining functions answer questions from other steps: whether internal
 * services are starved of revenue, whether an advisory's grace period still protects a host, and
 * what a breach costs. run_due_threat, issue_advisory, leak_credential and charge_breach
 * dereference world.escalation, so they need it set.
 */
#include "escalation.hpp"

#include <string>

#include "escalation_rules.hpp"
#include "event_log.hpp"
#include "generator.hpp"
#include "money.hpp"
#include "zone.hpp"

namespace vantorr {

namespace rules = escalation_rules;

namespace {

// A whole number of seconds from `shortest` to `longest`, both included.
u64 draw_between(EscalationState& state, u64 shortest, u64 longest) {
    // With shortest 30 and longest 90 the modulus is 61, so results run from 30 to 90 inclusive.
    return shortest + draw_escalation(state) % (longest - shortest + 1);
}

// Calm pace stretches a delay by kCalmPaceFactor; standard pace leaves it unchanged.
u64 paced(const EscalationState& state, u64 seconds) {
    return state.pace == Pace::calm ? seconds * rules::kCalmPaceFactor : seconds;
}

// The public web tier: the servers campaigns come in through.
bool is_web_server(const Server& server) { return in_zone(server, Zone::dmz); }

}  // namespace

u64 escalation_generator_seed(u64 world_seed) {
    // splitmix64's finaliser spreads every bit of the seed; xorshift64 would
    // stay at 0 for ever, so that one result is replaced.
    u64 z = world_seed + rules::kGeneratorMix;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z == 0 ? rules::kGeneratorMix : z;
}

u64 draw_escalation(EscalationState& state) { return xorshift64(state.generator); }

// The generator must be seeded before draw_between is called, because draw_between draws from it.
EscalationState new_escalation_state(u64 world_seed, Pace pace, u64 tick) {
    EscalationState state;
    state.ruleset_version = rules::kRulesVersion;
    state.pace = pace;
    state.generator = escalation_generator_seed(world_seed);
    state.next_threat_tick =
        tick + paced(state, draw_between(state, rules::kFirstThreatEarliest, rules::kFirstThreatLatest));
    return state;
}

void run_due_threat(World& world) {
    EscalationState& state = *world.escalation;
    if (world.tick < state.next_threat_tick) return;
    // The advisory choice is drawn before the interval; swapping the two draws would change every
    // later threat for a given seed.
    const bool advisory = draw_escalation(state) % 100 < rules::kAdvisoryPercent;
    state.next_threat_tick =
        world.tick + paced(state, draw_between(state, rules::kThreatIntervalShortest, rules::kThreatIntervalLongest));
    const u64 campaign_follows = world.tick + rules::kCampaignAfterThreatSeconds;
    // Only moves the next campaign earlier, and only when none is running; a campaign already due
    // before campaign_follows keeps its tick.
    if (!world.campaign && world.next_attack_tick > campaign_follows) world.next_attack_tick = campaign_follows;
    if (advisory) {
        issue_advisory(world);
    } else {
        leak_credential(world);
    }
}

void issue_advisory(World& world) {
    world.escalation->advisories += 1;
    // emit only appends to the event log, so references into the rack stay valid.
    for (auto& server : world.servers) {
        if (!is_web_server(server)) continue;
        // Every web server loses its patch, and one advisory event is logged for each one.
        server.patched = false;
        emit(world, EventKind::SECURITY_ADVISORY, server.id, kLocalhost, "", kSystemUser,
             "Security advisory published for the web service. Update available: the host is open to web "
             "compromise until it is patched again.");
    }
}

void leak_credential(World& world) {
    const u64 version = world.user.credential.version;
    world.escalation->leaks += 1;
    // start_campaign hands this version to a stolen-credential campaign; without a leak, such a
    // campaign gets no credential.
    world.escalation->leaked_version = version;
    emit(world, EventKind::CREDENTIAL_EXPOSED, "IDENTITY", kLocalhost, "", kSystemUser,
         "Deployment credential version " + std::to_string(version) +
             " exposed outside the network. A stolen copy works until the credential is rotated.");
}

namespace {

// Why internal services are cut off now, if they are.
std::optional<std::string_view> starvation(const World& world) {
    // Worlds without escalation never starve internal services.
    if (!world.escalation) return std::nullopt;
    if (!world.user.enabled) return "Account disabled";
    for (const auto& server : world.servers) {
        if (is_web_server(server) && is_online(server, world.tick)) return std::nullopt;
    }
    // Reached only when no DMZ server is online, which includes a rack with no DMZ server at all.
    return "No web server online";
}

}  // namespace

bool internal_services_starved(const World& world) { return starvation(world).has_value(); }

std::optional<std::string_view> why_starved(const World& world, const Server& server) {
    // Only an online internal server can be starved; any other server gets no reason.
    if (!in_zone(server, Zone::internal) || !is_online(server, world.tick)) return std::nullopt;
    return starvation(world);
}

bool advisory_exploitable(const World& world, std::string_view host) {
    if (!world.escalation) return true;
    const u64 grace = paced(*world.escalation, rules::kExploitAfterAdvisorySeconds);
    for (const auto& alert : world.alerts) {
        // An unresolved advisory alert on the host blocks exploitation until its grace period
        // ends: with the alert raised at tick 100 and a grace of 60, the host is protected through
        // tick 159.
        if (!alert.resolved && alert.host == host && alert.title == kAdvisoryAlertTitle && world.tick < alert.tick + grace) {
            return false;
        }
    }
    return true;
}

bool earns_revenue(const World& world, const Server& server) {
    if (!is_online(server, world.tick)) return false;
    // Offline servers earn nothing. DMZ servers earn whenever they are online, and internal ones
    // earn only while not starved.
    return !in_zone(server, Zone::internal) || !internal_services_starved(world);
}

i64 breach_cost_of(u64 megabytes) {
    // Money is held in micro-dollars; at a rate of 50 dollars per megabyte, 3 MB would cost 150
    // dollars, or 150,000,000 micros.
    return static_cast<i64>(megabytes) * rules::kBreachDollarsPerMegabyte * kMicrosPerDollar;
}

void charge_breach(World& world, u64 megabytes) {
    const i64 cost = breach_cost_of(megabytes);
    world.cash = subtract_money(world.cash, cost);
    world.escalation->breach_cost = add_money(world.escalation->breach_cost, cost);
}

bool is_threat_alert(const Alert& alert) {
    return alert.title == kAdvisoryAlertTitle || alert.title == kExposureAlertTitle;
}

void resolve_threat_alerts(World& world, std::string_view title, std::string_view host) {
    for (auto& alert : world.alerts) {
        // An empty host resolves the title on every host; alerts that are already resolved are
        // simply set again.
        if (alert.title == title && (host.empty() || alert.host == host)) alert.resolved = true;
    }
}

}  // namespace vantorr
