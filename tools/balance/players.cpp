#include "players.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "catalog.hpp"
#include "console_reading.hpp"
#include "detection.hpp"
#include "escalation.hpp"
#include "zone.hpp"

namespace vantorr::balance {

namespace {

// Cash a defending player keeps back for a rotation and a restore before it
// spends on servers.
constexpr i64 kDefenceReserve = 40;

using Wishes = std::vector<Wish>;

Wish wish(std::string key, Action::Type type, std::string argument = {}) {
    return Wish{std::move(key), Action{type, std::move(argument)}};
}

void append(Wishes& to, const Wishes& more) { to.insert(to.end(), more.begin(), more.end()); }

bool busy(const WorldView& view, const Server& server) { return server.maintenance_until > view.tick; }

// ---- habits: small pieces the players are made of ---------------------------

Wishes fixed_opening(const WorldView& view) {
    if (view.tick > kOpeningSeconds) return {};
    Wishes wishes;
    if (view.user.credential.weak) wishes.push_back(wish("rotate weak", Action::Type::RotateCredentials));
    const Server* web = find_shown_server(view, "WEB-01");
    if (web && !web->patched && !busy(view, *web)) wishes.push_back(wish("patch WEB-01", Action::Type::Patch, "WEB-01"));
    if (view.user.enabled) wishes.push_back(wish("disable account", Action::Type::DisableUser));
    return wishes;
}

// Patches every web server the console shows unpatched: after an advisory,
// and a new one as soon as it is bought.
Wishes patch_web_servers(const WorldView& view) {
    Wishes wishes;
    for (const auto& server : view.servers) {
        if (in_zone(server, Zone::dmz) && server.deployed && !server.patched && !busy(view, server)) {
            wishes.push_back(wish("patch " + server.id, Action::Type::Patch, server.id));
        }
    }
    return wishes;
}

// A weak starting credential and each leak get a rotation.
Wishes rotate_credential(const WorldView& view) {
    Wishes wishes;
    if (view.user.credential.weak) wishes.push_back(wish("rotate weak", Action::Type::RotateCredentials));
    for (const Alert* leak : open_alerts(view, kExposureAlertTitle)) {
        wishes.push_back(wish("rotate after #" + std::to_string(leak->id), Action::Type::RotateCredentials));
    }
    return wishes;
}

Wishes block_anomaly_sources(const WorldView& view) {
    Wishes wishes;
    for (const Alert* anomaly : open_alerts(view, kAuthAnomalyAlertTitle)) {
        if (anomaly->source_ip.empty() || is_blocked(view, anomaly->source_ip)) continue;
        wishes.push_back(wish("block " + anomaly->source_ip, Action::Type::BlockSource, anomaly->source_ip));
    }
    return wishes;
}

// Isolate a host the log shows an intruder on, restore it, and reconnect
// the hosts it keeps isolated once they are clean.
Wishes clean_intruded_hosts(const WorldView& view, bool reconnect_web) {
    Wishes wishes;
    const auto intruded = hosts_with_intruder(view);
    for (const auto& host : intruded) {
        const Server* server = find_shown_server(view, host);
        if (!server->isolated) {
            wishes.push_back(wish("isolate " + host, Action::Type::Isolate, host));
        } else if (!busy(view, *server)) {
            wishes.push_back(wish("restore " + host, Action::Type::Restore, host));
        }
    }
    for (const auto& server : view.servers) {
        const bool clean = std::find(intruded.begin(), intruded.end(), server.id) == intruded.end();
        const bool may_reconnect = reconnect_web || !in_zone(server, Zone::dmz);
        if (server.isolated && clean && may_reconnect && !busy(view, server)) {
            wishes.push_back(wish("resume " + server.id, Action::Type::Resume, server.id));
        }
    }
    return wishes;
}

Wishes defend(const WorldView& view, bool reconnect_web = true) {
    Wishes wishes = patch_web_servers(view);
    append(wishes, rotate_credential(view));
    append(wishes, block_anomaly_sources(view));
    append(wishes, clean_intruded_hosts(view, reconnect_web));
    return wishes;
}

// Internal servers earn only while the deployment account is enabled, so a
// player with one keeps it on; with none, it keeps the identity attacks out.
Wishes account_for_internal_servers(const WorldView& view) {
    const bool wanted = owns_internal_server(view);
    if (wanted == view.user.enabled) return {};
    return {wanted ? wish("enable account", Action::Type::EnableUser)
                   : wish("disable account", Action::Type::DisableUser)};
}

Wishes segment_internal_servers(const WorldView& view) {
    if (view.network.segmented || !owns_internal_server(view)) return {};
    if (view.cash < (kSegmentFee + kDefenceReserve) * kMicrosPerDollar) return {};
    return {wish("segment", Action::Type::Segment)};
}

Wishes deploy_bought_servers(const WorldView& view) {
    Wishes wishes;
    for (const auto& server : view.servers) {
        if (!server.deployed) wishes.push_back(wish("deploy " + server.id, Action::Type::Deploy, server.id));
    }
    return wishes;
}

// Buys the next kind on the list when the rack has room and the cash covers
// its price and the reserve; the rack already holds WEB-01.
Wishes shop(const WorldView& view, std::span<const std::string_view> list, i64 reserve) {
    const std::size_t bought = view.servers.size() - 1;
    if (bought >= list.size() || view.servers.size() >= kRackCapacity) return {};
    const ServiceSpec* next = service_spec(list[bought]);
    if (!next || view.cash < (next->price + reserve) * kMicrosPerDollar) return {};
    Wishes wishes{wish("buy " + std::string(next->kind) + " #" + std::to_string(bought + 1), Action::Type::Buy,
                       std::string(next->kind))};
    append(wishes, deploy_bought_servers(view));
    return wishes;
}

Wishes shop_then_deploy(const WorldView& view, std::span<const std::string_view> list, i64 reserve) {
    Wishes wishes = shop(view, list, reserve);
    if (wishes.empty()) return deploy_bought_servers(view);
    return wishes;
}

constexpr std::array<std::string_view, 7> kMixedRack{"database", "database", "storage", "database",
                                                     "storage",  "database", "storage"};
constexpr std::array<std::string_view, 7> kDatabases{"database", "database", "database", "database",
                                                     "database", "database", "database"};
constexpr std::array<std::string_view, 7> kWebServers{"web", "web", "web", "web", "web", "web", "web"};
constexpr std::array<std::string_view, 7> kInternalServers = kMixedRack;

// ---- the players ------------------------------------------------------------

Wishes opening_only(const WorldView& view) { return fixed_opening(view); }

Wishes attentive(const WorldView& view) {
    Wishes wishes = defend(view);
    append(wishes, account_for_internal_servers(view));
    append(wishes, segment_internal_servers(view));
    append(wishes, shop_then_deploy(view, kMixedRack, kDefenceReserve));
    return wishes;
}

Wishes idle(const WorldView&) { return {}; }

Wishes greedy(const WorldView& view) { return shop_then_deploy(view, kMixedRack, 0); }

Wishes opening_then_databases(const WorldView& view) {
    Wishes wishes = fixed_opening(view);
    append(wishes, shop_then_deploy(view, kDatabases, 0));
    return wishes;
}

// Identity attacks need the account, and only internal servers need it
// enabled: so run web servers alone with the account off, defending the rest.
Wishes web_only_account_off(const WorldView& view) {
    Wishes wishes = fixed_opening(view);
    append(wishes, defend(view));
    if (view.user.enabled) wishes.push_back(wish("disable account", Action::Type::DisableUser));
    append(wishes, shop_then_deploy(view, kWebServers, kDefenceReserve));
    return wishes;
}

// No campaign starts without an online web server: so keep every web server
// isolated and earn from internal ones, defending the rest.
Wishes internal_behind_isolated_web(const WorldView& view) {
    Wishes wishes = defend(view, false);
    for (const auto& server : view.servers) {
        if (in_zone(server, Zone::dmz) && !server.isolated) {
            wishes.push_back(wish("isolate web " + server.id, Action::Type::Isolate, server.id));
        }
    }
    append(wishes, account_for_internal_servers(view));
    append(wishes, shop_then_deploy(view, kInternalServers, kDefenceReserve));
    return wishes;
}

// The threats announce themselves and their answers are cheap: so do only
// those two chores (patch after an advisory, rotate after a leak) on a full
// rack, and never spend on isolating, restoring or segmenting.
Wishes threat_chores_only(const WorldView& view) {
    Wishes wishes = patch_web_servers(view);
    append(wishes, rotate_credential(view));
    append(wishes, account_for_internal_servers(view));
    append(wishes, shop_then_deploy(view, kMixedRack, kDefenceReserve));
    return wishes;
}

constexpr ReactionTime kAttentive{20, 40};
constexpr ReactionTime kSlow{60, 120};
// The opening is a rehearsed script, done in the first seconds.
constexpr ReactionTime kScripted{1, 4};
// A docked player who glances over now and then and, when it does, acts at
// once on everything it sees, as the attentive player would.
constexpr ReactionTime kAtOnce{0, 0};
constexpr Glances kEveryFewMinutes{150, 210};

constexpr std::array kPlayers{
    Player{"fixed opening", PlayerRole::Opening, kScripted, opening_only},
    Player{"attentive", PlayerRole::Attentive, kAttentive, attentive},
    Player{"slow", PlayerRole::Slow, kSlow, attentive},
    Player{"idle", PlayerRole::Baseline, kScripted, idle},
    Player{"greedy", PlayerRole::Baseline, kAttentive, greedy},
    Player{"opening + databases", PlayerRole::Shortcut, kScripted, opening_then_databases},
    Player{"web only, account off", PlayerRole::Shortcut, kAttentive, web_only_account_off},
    Player{"internal, web isolated", PlayerRole::Shortcut, kAttentive, internal_behind_isolated_web},
    Player{"threat chores only", PlayerRole::Shortcut, kAttentive, threat_chores_only},
    Player{"glancer", PlayerRole::Glancer, kAtOnce, attentive, kEveryFewMinutes},
};

}  // namespace

std::span<const Player> players() { return kPlayers; }

}  // namespace vantorr::balance
