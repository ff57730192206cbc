/*
 * Builds what the console sees of one world and turns it into JSON. Both defender_view and
 * defender_logs pass the identity gate first, then filter the log by the same shows_event rule, so
 * a hosted world's campaign-ended markers reach neither. The plain keys are copied by walking the
 * layout's field list. The log, the reports and the catalogue are filled here by hand, and
 * view_to_json walks the same list to write the keys in order.
 */
#include "view.hpp"

#include "authority.hpp"
#include "catalog.hpp"
#include "json_write.hpp"
#include "query.hpp"
#include "view_layout.hpp"

namespace vantorr {

ShownReport shown_report(const IncidentReport& report, const World& world) {
    return ShownReport{report, review_report(report, world)};
}

Result<WorldView> defender_view(const World& world, const Principal& principal, const std::string& network_id) {
    if (auto gate = check_identity(world, principal, network_id, true); !gate) return fail(gate.error());
    WorldView view;
    view_layout::for_each_field([&](const auto& field) {
        // Keys marked kAppendedByWriter have no world source to copy, so they are skipped here and
        // filled below.
        if constexpr (!view_layout::is_appended_by_writer<std::remove_cvref_t<decltype(field)>>) {
            view.*field.member = view_layout::shown_part(world, field);
        }
    });
    view.events.reserve(world.events.size());
    for (const auto& event : world.events) {
        if (view_layout::shows_event(world, event)) view.events.push_back(event);
    }
    // A hosted world shows no reports, so the list stays empty there.
    if (view_layout::shows_reports(world)) {
        view.reports.reserve(world.reports.size());
        for (const auto& report : world.reports) view.reports.push_back(shown_report(report, world));
    }
    view.catalog = &catalog();
    return view;
}

Result<std::vector<SecurityEvent>> defender_logs(const World& world, const Principal& principal,
                                                 const std::string& network_id, const std::string& query) {
    if (auto gate = check_identity(world, principal, network_id, true); !gate) return fail(gate.error());
    // Only the log is searched: the rest of the view is not built for it.
    std::vector<SecurityEvent> shown;
    shown.reserve(world.events.size());
    for (const auto& event : world.events) {
        if (view_layout::shows_event(world, event)) shown.push_back(event);
    }
    return search(shown, query);
}

namespace {

// Every value but the catalogue pointer is written as it stands; for that pointer the non-template
// overload below is the better match.
template <class T>
void write_view_value(std::string& out, const T& value) {
    write_json(out, value);
}

// A view made by hand may leave the catalogue out; it is the built-in one.
void write_view_value(std::string& out, const Catalog* const& shown) { write_json(out, shown ? *shown : catalog()); }

}  // namespace

std::string view_to_json(const WorldView& view) {
    std::string out;
    std::size_t timeline_events = view.events.size();
    for (const auto& report : view.reports) timeline_events += report.timeline.size();
    // A rough size guess: 10 events plus one report with 5 timeline entries reserves 4096 + 15 *
    // 256 = 7936 bytes.
    out.reserve(4096 + timeline_events * 256);
    // A key is dropped only when json_detail::left_out says so for its value and presence, which
    // is how an absent escalation disappears.
    view_layout::write_view(
        out, [&](const auto& field) { return json_detail::left_out(view.*field.member, field.presence); },
        [&](std::string& text, const auto& field) { write_view_value(text, view.*field.member); });
    return out;
}

}  // namespace vantorr
