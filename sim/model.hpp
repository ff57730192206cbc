#pragma once
// The world model: every record of the simulation as plain owned data.
//
// Units: time in ticks (one tick = one simulated second); money held by the
// world in millionths of a dollar (i64); catalogue prices and rates in whole
// dollars. Links between records are ids (server id text, persona id text,
// campaign and event numbers), never pointers.
//
// Field order in each record is the JSON key order; the JSON schema of each
// record lives in model_schema.hpp, next to nothing else.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorr {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i64 = std::int64_t;

// ---- Bounds and fixed values ------------------------------------------------

inline constexpr std::size_t kMaxEvents = 600;
inline constexpr std::size_t kMaxAlerts = 60;
inline constexpr std::size_t kMaxReports = 20;
inline constexpr std::size_t kMaxTimeline = 256;
// The operator's responses the world remembers for the after-action review:
// ten times the few a campaign takes, so the twenty reports kept keep theirs.
inline constexpr std::size_t kMaxOperatorActions = 256;
inline constexpr std::size_t kRackCapacity = 8;
inline constexpr u32 kFormatVersion = 1;
inline constexpr i64 kMicrosPerDollar = 1'000'000;

// ---- Run settings the world keeps ------------------------------------------------

// How often escalation's threats come: the standard schedule, or calm (its
// intervals doubled) for a player who keeps the window docked and glances.
enum class Pace : u8 { standard, calm };
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr Pace kLastPace = Pace::calm;

// ---- Authority records -------------------------------------------------------

enum class WorldMode { LocalTraining, Hosted };
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr WorldMode kLastWorldMode = WorldMode::Hosted;

struct WorldIdentity {
    std::string network_id = "local-network";
    std::string owner = "local-player";
    WorldMode mode = WorldMode::LocalTraining;
    bool operator==(const WorldIdentity&) const = default;
};

// Who issues a decision or asks for the view; never stored.
struct Principal {
    std::string player_id;
};

// The principal the desktop program always acts as.
Principal local_operator();

// Who drives a campaign: the built-in attacker (Npc) or a player.
struct CampaignController {
    enum class Kind { Npc, Player };
    static constexpr Kind kLastKind = Kind::Player;  // sizes its name table
    Kind kind = Kind::Npc;
    std::string player_id;  // only meaningful for Kind::Player
    bool operator==(const CampaignController&) const = default;
};

// The attacker's move for one kill-chain stage; bound by position to AttackStage.
enum class AttackOperation {
    EnumeratePublicService,
    AttemptInitialAccess,
    ExecuteSimulatedTask,
    EstablishPersistence,
    DiscoverReachableHosts,
    AttemptLateralMovement,
    CollectRecords,
    TransferRecords,
};
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr AttackOperation kLastAttackOperation = AttackOperation::TransferRecords;

// ---- World records -----------------------------------------------------------

struct Backup {
    u64 tick = 0;
    bool immutable = true;
    bool clean = true;
    bool operator==(const Backup&) const = default;
};

struct Server {
    std::string id;
    std::string kind;
    std::string zone;
    bool deployed = false;
    bool isolated = false;
    bool patched = false;
    u64 maintenance_until = 0;
    std::optional<std::string> maintenance_kind;
    Backup backup;
    u64 traffic = 0;
    u64 downtime = 0;
    i64 lost_revenue = 0;
    bool operator==(const Server&) const = default;
};

struct FirewallRule {
    std::string source;
    std::string destination;
    std::string service;
    std::string action;
    bool operator==(const FirewallRule&) const = default;
};

struct Network {
    bool segmented = false;
    std::vector<FirewallRule> rules;
    bool operator==(const Network&) const = default;
};

struct Credential {
    u64 version = 1;
    bool weak = true;
    bool operator==(const Credential&) const = default;
};

struct User {
    std::string name;
    bool enabled = true;
    std::vector<std::string> allowed_hosts;
    Credential credential;
    bool operator==(const User&) const = default;
};

struct Attacker {
    std::string id;
    std::string name;
    std::string archetype;
    u8 skill = 0;
    u8 stealth = 0;
    u64 attempts = 0;
    bool operator==(const Attacker&) const = default;
};

struct Access {
    std::string host;
    std::string privilege;
    bool session = false;
    bool persistence = false;
    bool operator==(const Access&) const = default;
};

enum class AttackStage {
    Reconnaissance,
    InitialAccess,
    Execution,
    Persistence,
    Discovery,
    LateralMovement,
    Collection,
    Exfiltration,
    Complete,
    Contained,
};
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr AttackStage kLastAttackStage = AttackStage::Contained;

// Operation n is the move of the stage at position n (see AttackOperation).
static_assert(static_cast<int>(kLastAttackOperation) == static_cast<int>(AttackStage::Exfiltration),
              "one attack operation per kill-chain stage up to Exfiltration");

enum class EventKind {
    AUTH_LOGIN_FAILED,
    AUTH_LOGIN_SUCCESS,
    HTTP_REQUEST,
    PROCESS_STARTED,
    FILE_CREATED,
    NETWORK_CONNECTION,
    FIREWALL_BLOCK,
    DATA_TRANSFER,
    SERVICE_STARTED,
    SERVICE_STOPPED,
    HOST_ISOLATED,
    SOURCE_BLOCKED,
    CREDENTIAL_ROTATED,
    USER_DISABLED,
    SERVICE_PATCHED,
    BACKUP_RESTORED,
    NETWORK_SEGMENTED,
    CAMPAIGN_ENDED,
    // Escalation's threats; a classic world never writes them.
    SECURITY_ADVISORY,
    CREDENTIAL_EXPOSED,
};
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr EventKind kLastEventKind = EventKind::CREDENTIAL_EXPOSED;

struct SecurityEvent {
    u64 id = 0;
    u64 tick = 0;
    EventKind event = EventKind::SERVICE_STARTED;
    std::string host;
    std::string source_ip;
    std::string destination;
    std::string user;
    std::string message;
    bool operator==(const SecurityEvent&) const = default;
};

// The three kinds of campaign the catalogue describes; in JSON their names
// ("brute_force", ...), as the catalogue and the practice action spell them.
enum class CampaignKind { BruteForce, StolenCredential, WebCompromise };
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr CampaignKind kLastCampaignKind = CampaignKind::WebCompromise;

struct AttackCampaign {
    CampaignController controller;
    std::optional<AttackOperation> pending_operation;
    u64 id = 0;
    std::string attacker;
    std::string target;
    std::string source_ip;
    std::string objective;
    CampaignKind kind = CampaignKind::BruteForce;
    AttackStage stage = AttackStage::Reconnaissance;
    u64 stage_since = 0;
    u64 stage_seconds = 0;
    u8 stealth_level = 0;
    u8 skill_level = 0;
    std::vector<Access> current_access;
    std::vector<u64> discovered_credentials;
    std::vector<std::string> known_hosts;
    bool persistence = false;
    bool detected = false;
    u64 started = 0;
    std::optional<u64> detected_at;
    std::vector<std::string> affected_hosts;
    u64 data_lost_mb = 0;
    std::vector<SecurityEvent> timeline;
    i64 lost_revenue_at_start = 0;
    u64 downtime_at_start = 0;
    bool operator==(const AttackCampaign&) const = default;
};

struct DetectionRule {
    std::string id;
    u64 threshold = 0;
    u64 window_seconds = 0;
    bool operator==(const DetectionRule&) const = default;
};

struct Alert {
    u64 id = 0;
    u64 tick = 0;
    std::string host;
    std::string source_ip;
    std::string title;
    std::string detail;
    std::string severity;
    bool resolved = false;
    bool operator==(const Alert&) const = default;
};

struct IncidentReport {
    u64 id = 0;
    u64 closed_tick = 0;
    std::string outcome;
    std::string root_cause;
    std::string attacker;
    std::optional<u64> time_to_detect;
    std::optional<u64> time_to_contain;
    std::vector<std::string> affected_hosts;
    u64 data_lost_mb = 0;
    u64 downtime_seconds = 0;
    i64 lost_revenue = 0;
    std::vector<std::string> recommendations;
    std::vector<SecurityEvent> timeline;
    // What the campaign's transfers cost, in millionths of a dollar: only
    // escalation charges for a breach, so only its reports carry the figure.
    std::optional<i64> breach_cost;
    bool operator==(const IncidentReport&) const = default;
};

// The state of the escalation rules (escalation.hpp); only a world that plays
// by them holds one.
struct EscalationState {
    u32 ruleset_version = 0;
    Pace pace = Pace::standard;
    // Escalation's own xorshift64 state, never 0: its draws leave the world's
    // `seed` to the draws the classic rules make.
    u64 generator = 0;
    u64 next_threat_tick = 0;
    u64 advisories = 0;
    u64 leaks = 0;
    // The credential version the last leak exposed.
    std::optional<u64> leaked_version;
    // Every breach charge so far, in millionths of a dollar.
    i64 breach_cost = 0;
    bool operator==(const EscalationState&) const = default;
};

// What the operator did, as the after-action review reads it: the grade is
// judged from these facts, never from the wording of the log's messages.
enum class ResponseKind { Deploy, BlockSource, Isolate, Resume, RotateCredentials, DisableUser, Patch, Restore, Segment };
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr ResponseKind kLastResponseKind = ResponseKind::Segment;

struct OperatorAction {
    ResponseKind kind = ResponseKind::Isolate;
    // The host the action worked on, the blocked source address, or empty
    // for the actions on the identity and the network.
    std::string target;
    u64 tick = 0;  // when it was accepted; a patch or restore starts then
    // The log's next event id once the action was done: it came before every
    // event from that id on, which orders it against a campaign's close in
    // the same tick.
    u64 next_event = 0;
    bool operator==(const OperatorAction&) const = default;
};

// One operator action a journaled run accepted: the tick it came at, its
// JSON "type" and its one text field ("" for the actions that carry none).
struct JournalEntry {
    u64 tick = 0;
    std::string action;
    std::string argument;
    bool operator==(const JournalEntry&) const = default;
};

// What a run started from a code did, so that anyone can replay it from the
// code's first world (journal.hpp). Pausing and resuming are actions, so the
// clock's stops are ticks here, never wall time.
struct Journal {
    std::string code;
    // The tick the shift's clock stops at; absent for a run that is no shift
    // (a classic code) and once a player goes on as a free run.
    std::optional<u64> shift_end;
    std::vector<JournalEntry> entries;
    bool operator==(const Journal&) const = default;
};

struct World {
    WorldIdentity identity;
    u32 format_version = kFormatVersion;
    u64 tick = 0;
    i64 cash = 0;
    i64 money_remainder = 0;
    bool paused = false;
    u64 seed = 0;
    u64 next_event = 1;
    u64 next_campaign = 1;
    u64 next_attack_tick = 0;
    std::vector<Server> servers;
    Network network;
    User user;
    std::vector<Attacker> attackers;
    std::optional<AttackCampaign> campaign;
    std::vector<Access> footholds;
    std::deque<SecurityEvent> events;  // a deque: the oldest entry leaves on every append once full
    std::vector<Alert> alerts;
    std::vector<IncidentReport> reports;
    DetectionRule detection;
    // Present only in a world that plays by the escalation rules.
    std::optional<EscalationState> escalation;
    // Oldest first, the newest kMaxOperatorActions; a world that has none
    // (every world written before the operator acted) leaves the key out.
    std::vector<OperatorAction> operator_actions;
    // Present only in a run started from a code.
    std::optional<Journal> journal;
    bool operator==(const World&) const = default;
};

// ---- Catalogue records ---------------------------------------------------------

struct ServiceSpec {
    std::string kind;
    std::string name;
    std::string prefix;
    std::string zone;
    i64 price = 0;
    i64 revenue_per_min = 0;
    i64 cost_per_min = 0;
    u16 port = 0;
    bool operator==(const ServiceSpec&) const = default;
};

struct AttackSpec {
    CampaignKind kind = CampaignKind::BruteForce;
    std::string name;
    std::string attacker_id;
    u64 stage_seconds = 0;
    bool operator==(const AttackSpec&) const = default;
};

struct Catalog {
    std::vector<ServiceSpec> services;
    std::vector<AttackSpec> attacks;
    bool operator==(const Catalog&) const = default;
};

// ---- Predicates shared across the core -----------------------------------------

// Deployed, not isolated, and not in maintenance at `tick`.
inline bool is_online(const Server& server, u64 tick) {
    return server.deployed && !server.isolated && tick >= server.maintenance_until;
}

inline bool in_maintenance(const Server& server, u64 tick) { return server.maintenance_until > tick; }

// The privilege of a foothold gained through the web service under the
// escalation rules: a shell in the web application, not a login of the
// deployment account, so the account's state does not end its session.
// Classic footholds are all "service".
inline constexpr std::string_view kWebShellPrivilege = "web-shell";

// A foothold is live when it has persistence, or a session while the user is
// enabled (a web shell's session whatever the user's state).
inline bool is_live(const Access& access, const User& user) {
    return access.persistence || (access.session && (user.enabled || access.privilege == kWebShellPrivilege));
}

}  // namespace vantorr
