#pragma once
// The escalation rule set: its state, its generator, the schedule of its
// threats (security advisories and credential leaks) and the small rules the
// clock, the campaign and the actions ask about. A world plays by these rules
// exactly when it holds an EscalationState. The revenue and breach questions
// below are asked of every world and answer a classic one by the classic
// rules; everything else is reached only after a check of
// `world.escalation`, so a classic world never draws from escalation's
// generator. The figures are in escalation_rules.hpp.

#include <optional>
#include <string_view>

#include "model.hpp"

namespace vantorr {

// The alerts of escalation's threats. Neither marks a campaign detected: a
// threat is news about the defence, not a sign of the attacker.
inline constexpr std::string_view kAdvisoryAlertTitle = "Security update available";
inline constexpr std::string_view kAdvisoryAlertDetail =
    "A new weakness in the public web service was published. Patch the host to close it again.";
inline constexpr std::string_view kExposureAlertTitle = "Credential exposure";
inline constexpr std::string_view kExposureAlertDetail =
    "A copy of the deployment credential was found outside the network. Rotate it before someone signs in with it.";

// Escalation's generator state for a world seed: a fixed mix, never 0.
u64 escalation_generator_seed(u64 world_seed);

// One xorshift64 draw from escalation's own generator.
u64 draw_escalation(EscalationState& state);

// The state a new escalation run starts with at `tick`: the generator seeded
// from the world's seed and the first threat scheduled.
EscalationState new_escalation_state(u64 world_seed, Pace pace, u64 tick);

// Clock phase: when the next threat is due, issue it and schedule the one after.
void run_due_threat(World& world);

// The two threats, each with its event and alert.
void issue_advisory(World& world);
void leak_credential(World& world);

// Whether internal services earn nothing right now: they need the deployment
// account enabled and at least one web server online. Always false in a
// classic world.
bool internal_services_starved(const World& world);

// Why this server earns nothing although it is online ("Account disabled",
// "No web server online"); nothing when it earns or is offline.
std::optional<std::string_view> why_starved(const World& world, const Server& server);

// Whether an attacker may exploit the web weakness an advisory reopened on
// `host` yet: not until the advisory has been out long enough for a player
// who glances every few minutes to patch. True when no advisory is open.
bool advisory_exploitable(const World& world, std::string_view host);

// Whether a server earns its revenue at this tick.
bool earns_revenue(const World& world, const Server& server);

// Charges a breach of `megabytes` to the world's cash (which may go negative)
// and to the breach cost so far.
void charge_breach(World& world, u64 megabytes);

// What a campaign's transfers have cost, in millionths of a dollar.
i64 breach_cost_of(u64 megabytes);

// Whether an alert stays open when the rest are resolved (a contained
// campaign, a resumed host): a threat's alert closes only when the threat is
// answered.
bool is_threat_alert(const Alert& alert);

// Resolves the open alerts with this title (on this host, when one is given).
void resolve_threat_alerts(World& world, std::string_view title, std::string_view host = {});

}  // namespace vantorr
