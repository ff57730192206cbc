/*
 * Maps each model record to its JSON keys through a Schema specialization whose fields tuple
 * lists, in write order, the key, a pointer to the member and a Presence. write_record folds over
 * the tuple to emit keys in that order. read_record folds over the same tuple and looks each key
 * up by name, so reading accepts any key order and ignores extra keys. Apart from
 * CampaignController and the leaf types that the writer and reader handle directly, a record with
 * no specialization fails to compile through the HasSchema static_assert.
 */
#pragma once
// Each record's JSON fields, declared once: key name, member, and whether an
// older save may leave the key out. Both the JSON writer and the JSON reader
// walk these lists, so key order cannot drift between them.

#include <string_view>
#include <tuple>

#include "model.hpp"

namespace vantorr {

// MayBeAbsent: an older save may leave the key out; the writer always writes
// it (null for an absent optional). OmittedWhenAbsent: an optional the writer
// leaves out altogether when it holds nothing, so a world or report without
// it is written exactly as before the key existed.
enum class Presence { Required, MayBeAbsent, OmittedWhenAbsent, OmittedWhenEmpty };

// One key of a record. The writer and reader reach its value through record.*member, and presence
// decides whether the writer may skip the key and whether the reader fails when it is missing.
template <class Record, class Member>
struct Field {
    // Points at a string literal in a schema, so JsonPath, which keeps only string_view keys, can
    // hold it for the whole read.
    std::string_view name;
    Member Record::*member;
    // Only Required makes a missing key fail on read. The other three values keep the member's
    // default and differ only in what the writer does.
    Presence presence = Presence::Required;
};

// Deduces Record and Member from the member pointer, so each tuple entry's type follows from its
// member; for example, &Server::deployed yields Field<Server, bool>.
template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member,
                                      Presence presence = Presence::Required) {
    return {name, member, presence};
}

// kMayBeAbsent on a non-optional member such as World::identity still needs an object when the key
// is present, because null goes to read_record and fails as a type error.
inline constexpr Presence kMayBeAbsent = Presence::MayBeAbsent;
inline constexpr Presence kOmittedWhenAbsent = Presence::OmittedWhenAbsent;
// A list written only when it holds something; read as empty when absent.
inline constexpr Presence kOmittedWhenEmpty = Presence::OmittedWhenEmpty;

// Only declared here, so a record with no specialization has no fields member; HasSchema detects
// this, and the writer and reader turn it into a compile error.
template <class T>
struct Schema;

template <class T>
concept HasSchema = requires { Schema<T>::fields; };

template <>
struct Schema<WorldIdentity> {
    // Every key is required once an identity object is present. When a world leaves identity out,
    // the member keeps its defaults of local-network, local-player and LocalTraining.
    static constexpr auto fields = std::tuple{
        field("network_id", &WorldIdentity::network_id),
        field("owner", &WorldIdentity::owner),
        field("mode", &WorldIdentity::mode),
    };
};

template <>
struct Schema<Backup> {
    static constexpr auto fields = std::tuple{
        field("tick", &Backup::tick),
        field("immutable", &Backup::immutable),
        field("clean", &Backup::clean),
    };
};

template <>
struct Schema<Server> {
    // maintenance_kind is the only key a server may lack. A missing key and null both leave it
    // empty, while a wrong type such as a number fails.
    static constexpr auto fields = std::tuple{
        field("id", &Server::id),
        field("kind", &Server::kind),
        field("zone", &Server::zone),
        field("deployed", &Server::deployed),
        field("isolated", &Server::isolated),
        field("patched", &Server::patched),
        field("maintenance_until", &Server::maintenance_until),
        field("maintenance_kind", &Server::maintenance_kind, kMayBeAbsent),
        field("backup", &Server::backup),
        field("traffic", &Server::traffic),
        field("downtime", &Server::downtime),
        field("lost_revenue", &Server::lost_revenue),
    };
};

template <>
struct Schema<FirewallRule> {
    static constexpr auto fields = std::tuple{
        field("source", &FirewallRule::source),
        field("destination", &FirewallRule::destination),
        field("service", &FirewallRule::service),
        field("action", &FirewallRule::action),
    };
};

template <>
struct Schema<Network> {
    // rules goes through the list branch, which clears the list and resizes it to the array's
    // length before reading each FirewallRule. An empty array therefore gives no rules, while a
    // missing key fails.
    static constexpr auto fields = std::tuple{
        field("segmented", &Network::segmented),
        field("rules", &Network::rules),
    };
};

template <>
struct Schema<Credential> {
    static constexpr auto fields = std::tuple{
        field("version", &Credential::version),
        field("weak", &Credential::weak),
    };
};

template <>
struct Schema<User> {
    static constexpr auto fields = std::tuple{
        field("name", &User::name),
        field("enabled", &User::enabled),
        field("allowed_hosts", &User::allowed_hosts),
        field("credential", &User::credential),
    };
};

template <>
struct Schema<Attacker> {
    // skill and stealth are u8, so read_integer rejects 300 or -1 as out of range instead of
    // wrapping them.
    static constexpr auto fields = std::tuple{
        field("id", &Attacker::id),
        field("name", &Attacker::name),
        field("archetype", &Attacker::archetype),
        field("skill", &Attacker::skill),
        field("stealth", &Attacker::stealth),
        field("attempts", &Attacker::attempts),
    };
};

template <>
struct Schema<Access> {
    static constexpr auto fields = std::tuple{
        field("host", &Access::host),
        field("privilege", &Access::privilege),
        field("session", &Access::session),
        field("persistence", &Access::persistence),
    };
};

template <>
struct Schema<SecurityEvent> {
    // event holds an EventKind written as its name. An unknown name fails through unknown_variant,
    // which receives the whole name table, and a number fails as a type error because enumerations
    // are read only from strings.
    static constexpr auto fields = std::tuple{
        field("id", &SecurityEvent::id),
        field("tick", &SecurityEvent::tick),
        field("event", &SecurityEvent::event),
        field("host", &SecurityEvent::host),
        field("source_ip", &SecurityEvent::source_ip),
        field("destination", &SecurityEvent::destination),
        field("user", &SecurityEvent::user),
        field("message", &SecurityEvent::message),
    };
};

template <>
struct Schema<AttackCampaign> {
    // controller has no Schema; write_json and read_value send it to write_controller and
    // read_controller instead. When the key is missing, the controller stays Kind::Npc with an
    // empty player_id, and pending_operation and detected_at stay empty when missing or null.
    static constexpr auto fields = std::tuple{
        field("controller", &AttackCampaign::controller, kMayBeAbsent),
        field("pending_operation", &AttackCampaign::pending_operation, kMayBeAbsent),
        field("id", &AttackCampaign::id),
        field("attacker", &AttackCampaign::attacker),
        field("target", &AttackCampaign::target),
        field("source_ip", &AttackCampaign::source_ip),
        field("objective", &AttackCampaign::objective),
        field("kind", &AttackCampaign::kind),
        field("stage", &AttackCampaign::stage),
        field("stage_since", &AttackCampaign::stage_since),
        field("stage_seconds", &AttackCampaign::stage_seconds),
        field("stealth_level", &AttackCampaign::stealth_level),
        field("skill_level", &AttackCampaign::skill_level),
        field("current_access", &AttackCampaign::current_access),
        field("discovered_credentials", &AttackCampaign::discovered_credentials),
        field("known_hosts", &AttackCampaign::known_hosts),
        field("persistence", &AttackCampaign::persistence),
        field("detected", &AttackCampaign::detected),
        field("started", &AttackCampaign::started),
        field("detected_at", &AttackCampaign::detected_at, kMayBeAbsent),
        field("affected_hosts", &AttackCampaign::affected_hosts),
        field("data_lost_mb", &AttackCampaign::data_lost_mb),
        field("timeline", &AttackCampaign::timeline),
        field("lost_revenue_at_start", &AttackCampaign::lost_revenue_at_start),
        field("downtime_at_start", &AttackCampaign::downtime_at_start),
    };
};

template <>
struct Schema<DetectionRule> {
    static constexpr auto fields = std::tuple{
        field("id", &DetectionRule::id),
        field("threshold", &DetectionRule::threshold),
        field("window_seconds", &DetectionRule::window_seconds),
    };
};

template <>
struct Schema<Alert> {
    static constexpr auto fields = std::tuple{
        field("id", &Alert::id),
        field("tick", &Alert::tick),
        field("host", &Alert::host),
        field("source_ip", &Alert::source_ip),
        field("title", &Alert::title),
        field("detail", &Alert::detail),
        field("severity", &Alert::severity),
        field("resolved", &Alert::resolved),
    };
};

template <>
struct Schema<IncidentReport> {
    // lost_revenue is always written but reads as 0 when missing. breach_cost is written only when
    // it holds a value, so a report outside escalation has no breach_cost key at all.
    static constexpr auto fields = std::tuple{
        field("id", &IncidentReport::id),
        field("closed_tick", &IncidentReport::closed_tick),
        field("outcome", &IncidentReport::outcome),
        field("root_cause", &IncidentReport::root_cause),
        field("attacker", &IncidentReport::attacker),
        field("time_to_detect", &IncidentReport::time_to_detect, kMayBeAbsent),
        field("time_to_contain", &IncidentReport::time_to_contain, kMayBeAbsent),
        field("affected_hosts", &IncidentReport::affected_hosts),
        field("data_lost_mb", &IncidentReport::data_lost_mb),
        field("downtime_seconds", &IncidentReport::downtime_seconds),
        field("lost_revenue", &IncidentReport::lost_revenue, kMayBeAbsent),
        field("recommendations", &IncidentReport::recommendations),
        field("timeline", &IncidentReport::timeline),
        field("breach_cost", &IncidentReport::breach_cost, kOmittedWhenAbsent),
    };
};

template <>
struct Schema<EscalationState> {
    // Only leaked_version may be missing, so an escalation object that is present must carry all
    // seven other keys.
    static constexpr auto fields = std::tuple{
        field("ruleset_version", &EscalationState::ruleset_version),
        field("pace", &EscalationState::pace),
        field("generator", &EscalationState::generator),
        field("next_threat_tick", &EscalationState::next_threat_tick),
        field("advisories", &EscalationState::advisories),
        field("leaks", &EscalationState::leaks),
        field("leaked_version", &EscalationState::leaked_version, kMayBeAbsent),
        field("breach_cost", &EscalationState::breach_cost),
    };
};

template <>
struct Schema<OperatorAction> {
    static constexpr auto fields = std::tuple{
        field("kind", &OperatorAction::kind),
        field("target", &OperatorAction::target),
        field("tick", &OperatorAction::tick),
        field("next_event", &OperatorAction::next_event),
    };
};

template <>
struct Schema<JournalEntry> {
    static constexpr auto fields = std::tuple{
        field("tick", &JournalEntry::tick),
        field("action", &JournalEntry::action),
        field("argument", &JournalEntry::argument),
    };
};

template <>
struct Schema<Journal> {
    // shift_end is written as null when it holds nothing, and reads back as absent from either
    // null or a missing key.
    static constexpr auto fields = std::tuple{
        field("code", &Journal::code),
        field("shift_end", &Journal::shift_end, kMayBeAbsent),
        field("entries", &Journal::entries),
    };
};

template <>
struct Schema<World> {
    // events is a deque but is read and written through the same list branch as the vectors.
    // escalation and journal are left out when they hold nothing, and operator_actions is left out
    // when it is empty. Reading any of these three keys as missing keeps nullopt or an empty list.
    static constexpr auto fields = std::tuple{
        field("identity", &World::identity, kMayBeAbsent),
        field("format_version", &World::format_version),
        field("tick", &World::tick),
        field("cash", &World::cash),
        field("money_remainder", &World::money_remainder),
        field("paused", &World::paused),
        field("seed", &World::seed),
        field("next_event", &World::next_event),
        field("next_campaign", &World::next_campaign),
        field("next_attack_tick", &World::next_attack_tick),
        field("servers", &World::servers),
        field("network", &World::network),
        field("user", &World::user),
        field("attackers", &World::attackers),
        field("campaign", &World::campaign, kMayBeAbsent),
        field("footholds", &World::footholds),
        field("events", &World::events),
        field("alerts", &World::alerts),
        field("reports", &World::reports),
        field("detection", &World::detection),
        field("escalation", &World::escalation, kOmittedWhenAbsent),
        field("operator_actions", &World::operator_actions, kOmittedWhenEmpty),
        field("journal", &World::journal, kOmittedWhenAbsent),
    };
};

template <>
struct Schema<ServiceSpec> {
    // port is u16, so a value such as 70000 fails as out of range, while the i64 prices accept
    // negative numbers.
    static constexpr auto fields = std::tuple{
        field("kind", &ServiceSpec::kind),
        field("name", &ServiceSpec::name),
        field("prefix", &ServiceSpec::prefix),
        field("zone", &ServiceSpec::zone),
        field("price", &ServiceSpec::price),
        field("revenue_per_min", &ServiceSpec::revenue_per_min),
        field("cost_per_min", &ServiceSpec::cost_per_min),
        field("port", &ServiceSpec::port),
    };
};

template <>
struct Schema<AttackSpec> {
    static constexpr auto fields = std::tuple{
        field("kind", &AttackSpec::kind),
        field("name", &AttackSpec::name),
        field("attacker_id", &AttackSpec::attacker_id),
        field("stage_seconds", &AttackSpec::stage_seconds),
    };
};

template <>
struct Schema<Catalog> {
    // Both keys are required, so a catalogue with no attacks key fails instead of loading with no
    // attacks.
    static constexpr auto fields = std::tuple{
        field("services", &Catalog::services),
        field("attacks", &Catalog::attacks),
    };
};

}  // namespace vantorr
