#include "view.hpp"

#include "authority.hpp"
#include "catalog.hpp"
#include "json_write.hpp"
#include "query.hpp"

namespace vantorr {

Result<WorldView> defender_view(const World& world, const Principal& principal, const std::string& network_id) {
    if (auto gate = check_identity(world, principal, network_id, true); !gate) return fail(gate.error());
    const bool hosted = world.identity.mode == WorldMode::Hosted;
    WorldView view;
    view.tick = world.tick;
    view.cash = world.cash;
    view.net_per_min = net_per_min(world);
    view.paused = hosted ? false : world.paused;
    view.servers = world.servers;
    view.network = world.network;
    view.user = world.user;
    view.events.reserve(world.events.size());
    for (const auto& event : world.events) {
        // A hosted world keeps the outcome of campaigns from its defender.
        if (hosted && event.event == EventKind::CAMPAIGN_ENDED) continue;
        view.events.push_back(event);
    }
    view.alerts = world.alerts;
    if (!hosted) view.reports = world.reports;
    view.catalog = &catalog();
    view.detection = world.detection;
    return view;
}

Result<std::vector<SecurityEvent>> defender_logs(const World& world, const Principal& principal,
                                                 const std::string& network_id, const std::string& query) {
    auto view = defender_view(world, principal, network_id);
    if (!view) return fail(view.error());
    return search(view.value().events, query);
}

std::string view_to_json(const WorldView& view) {
    std::string out;
    std::size_t timeline_events = view.events.size();
    for (const auto& report : view.reports) timeline_events += report.timeline.size();
    out.reserve(4096 + timeline_events * 256);
    const auto key = [&out](std::string_view name, bool first = false) {
        out.append(first ? "{\"" : ",\"");
        out.append(name);
        out.append("\":");
    };
    key("tick", true);
    write_json(out, view.tick);
    key("cash");
    write_json(out, view.cash);
    key("net_per_min");
    write_json(out, view.net_per_min);
    key("paused");
    write_json(out, view.paused);
    key("servers");
    write_json(out, view.servers);
    key("network");
    write_json(out, view.network);
    key("user");
    write_json(out, view.user);
    key("events");
    write_json(out, view.events);
    key("alerts");
    write_json(out, view.alerts);
    key("reports");
    write_json(out, view.reports);
    key("catalog");
    write_json(out, view.catalog ? *view.catalog : catalog());
    key("detection");
    write_json(out, view.detection);
    out.push_back('}');
    return out;
}

}  // namespace vantorr
