#include "view.hpp"

#include "authority.hpp"
#include "catalog.hpp"
#include "money.hpp"
#include "json_write.hpp"
#include "query.hpp"
#include "view_layout.hpp"

namespace vantorr {

Result<WorldView> defender_view(const World& world, const Principal& principal, const std::string& network_id) {
    if (auto gate = check_identity(world, principal, network_id, true); !gate) return fail(gate.error());
    WorldView view;
    view.tick = world.tick;
    view.cash = world.cash;
    view.net_per_min = net_per_min(world);
    view.paused = view_layout::shown_paused(world);
    view.servers = world.servers;
    view.network = world.network;
    view.user = world.user;
    view.events.reserve(world.events.size());
    for (const auto& event : world.events) {
        if (view_layout::shows_event(world, event)) view.events.push_back(event);
    }
    view.alerts = world.alerts;
    if (view_layout::shows_reports(world)) view.reports = world.reports;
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
    const view_layout::Fields fields{view.tick,    view.cash, view.net_per_min, view.paused,   view.servers,
                                     view.network, view.user, view.alerts,      view.detection};
    view_layout::write_view(
        out, fields, [&](std::string& text) { write_json(text, view.events); },
        [&](std::string& text) { write_json(text, view.reports); },
        [&](std::string& text) { write_json(text, view.catalog ? *view.catalog : catalog()); });
    return out;
}

}  // namespace vantorr
