#pragma once
// The two halves of the defender view that both of its writers share, so
// that `view_to_json` (from a WorldView) and `ViewWriter` (straight from the
// world, with kept texts) cannot drift apart:
//   - what a defender may see of a world (the rules of the view), and
//   - the view's JSON object, key by key in the order the page reads them.
// The writers differ only in how they append the events, the reports and the
// catalogue.

#include <string>
#include <string_view>
#include <vector>

#include "json_write.hpp"
#include "model.hpp"

namespace vantorr::view_layout {

// A hosted world keeps the outcome of campaigns from its defender: no
// reports, no campaign-ended markers, and no pause (hosted time never stops).
inline bool is_hosted(const World& world) { return world.identity.mode == WorldMode::Hosted; }
inline bool shows_event(const World& world, const SecurityEvent& event) {
    return !(is_hosted(world) && event.event == EventKind::CAMPAIGN_ENDED);
}
inline bool shows_reports(const World& world) { return !is_hosted(world); }
inline bool shown_paused(const World& world) { return is_hosted(world) ? false : world.paused; }

// Everything of the view but the events, the reports and the catalogue.
struct Fields {
    u64 tick = 0;
    i64 cash = 0;
    i64 net_per_min = 0;
    bool paused = false;
    const std::vector<Server>& servers;
    const Network& network;
    const User& user;
    const std::vector<Alert>& alerts;
    const DetectionRule& detection;
};

// Appends the view object. Each `append_*` is called with `out` at the place
// of its key's value and appends that whole value (an array, or the
// catalogue's object).
template <class AppendEvents, class AppendReports, class AppendCatalog>
void write_view(std::string& out, const Fields& fields, AppendEvents&& append_events,
                AppendReports&& append_reports, AppendCatalog&& append_catalog) {
    const auto key = [&out](std::string_view name, bool first = false) {
        out.append(first ? "{\"" : ",\"");
        out.append(name);
        out.append("\":");
    };
    key("tick", true);
    write_json(out, fields.tick);
    key("cash");
    write_json(out, fields.cash);
    key("net_per_min");
    write_json(out, fields.net_per_min);
    key("paused");
    write_json(out, fields.paused);
    key("servers");
    write_json(out, fields.servers);
    key("network");
    write_json(out, fields.network);
    key("user");
    write_json(out, fields.user);
    key("events");
    append_events(out);
    key("alerts");
    write_json(out, fields.alerts);
    key("reports");
    append_reports(out);
    key("catalog");
    append_catalog(out);
    key("detection");
    write_json(out, fields.detection);
    out.push_back('}');
}

}  // namespace vantorr::view_layout
