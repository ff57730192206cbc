/*
 * Answers the questions a scripted player asks of the defender view, each by a linear scan of the
 * view's servers, firewall rules, alerts or event log. Nothing here changes the view or keeps
 * state between calls, and returned pointers point into the view passed in.
 */
#include "console_reading.hpp"

#include <algorithm>
#include <map>

#include "zone.hpp"

namespace vantorr::balance {

namespace {

bool shows_intruder(const SecurityEvent& event) {
    // Only these three kinds mark an intruder; every other event leaves a host's state as the log
    // last set it.
    return event.event == EventKind::AUTH_LOGIN_SUCCESS || event.event == EventKind::PROCESS_STARTED ||
           event.event == EventKind::DATA_TRANSFER;
}

}  // namespace

bool owns_internal_server(const WorldView& view) {
    return std::any_of(view.servers.begin(), view.servers.end(),
                       [](const Server& server) { return in_zone(server, Zone::internal); });
}

bool is_blocked(const WorldView& view, std::string_view source_ip) {
    return std::any_of(view.network.rules.begin(), view.network.rules.end(),
                       [&](const FirewallRule& rule) { return rule.source == source_ip && rule.action == "deny"; });
}

const Server* find_shown_server(const WorldView& view, std::string_view id) {
    for (const auto& server : view.servers) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

std::vector<const Alert*> open_alerts(const WorldView& view, std::string_view title) {
    std::vector<const Alert*> found;
    for (const auto& alert : view.alerts) {
        // Resolved alerts are skipped, so a title already dealt with yields nothing.
        if (!alert.resolved && alert.title == title) found.push_back(&alert);
    }
    return found;
}

std::vector<std::string> hosts_with_intruder(const WorldView& view) {
    // The log is oldest first, so the last word on each host wins.
    std::map<std::string, bool> intruded;
    for (const auto& event : view.events) {
        // Events about hosts that are not among the shown servers are ignored.
        if (!find_shown_server(view, event.host)) continue;
        if (shows_intruder(event)) intruded[event.host] = true;
        // A restore later in the log clears the host, and an intruder event after that sets it
        // again; the hosts come out sorted by id, as the map keeps them.
        if (event.event == EventKind::BACKUP_RESTORED) intruded[event.host] = false;
    }
    std::vector<std::string> hosts;
    for (const auto& [host, intruder] : intruded) {
        if (intruder) hosts.push_back(host);
    }
    return hosts;
}

}  // namespace vantorr::balance
