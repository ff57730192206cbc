#pragma once
// The defender view declared once, the way the model's records are
// (model_schema.hpp): each key of the view's JSON, in the order the page
// reads them, with the WorldView member that holds its value and where that
// value comes from in the world. Its three users walk this one list:
//   - `defender_view` copies each part out of the world into a WorldView,
//   - `view_to_json` writes a WorldView,
//   - `ViewWriter` writes straight from the world, with kept texts,
// so none of them names a key or a part of the world by hand.
//
// The log, the reports and the catalogue are marked `kAppendedByWriter`:
// what the defender sees of them is a choice (a filter, a pointer to the
// built-in catalogue) and ViewWriter reuses their texts, so each writer
// appends them its own way.

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "assessment_schema.hpp"
#include "model.hpp"
#include "model_schema.hpp"
#include "enum_names.hpp"
#include "json_write.hpp"
#include "money.hpp"
#include "view.hpp"

namespace vantorr {

namespace view_layout {

// A hosted world keeps the outcome of campaigns from its defender: no
// reports, no campaign-ended markers, and no pause (hosted time never stops).
inline bool is_hosted(const World& world) { return world.identity.mode == WorldMode::Hosted; }
inline bool shows_event(const World& world, const SecurityEvent& event) {
    return !(is_hosted(world) && event.event == EventKind::CAMPAIGN_ENDED);
}
inline bool shows_reports(const World& world) { return !is_hosted(world); }
inline bool shown_paused(const World& world) { return is_hosted(world) ? false : world.paused; }
// The escalation state without its generator and schedule.
inline std::optional<EscalationView> shown_escalation(const World& world) {
    if (!world.escalation) return std::nullopt;
    const EscalationState& state = *world.escalation;
    return EscalationView{state.ruleset_version, state.pace,     state.breach_cost,
                          state.leaked_version,  state.advisories, state.leaks};
}

// The source of a key that each writer appends its own way.
struct AppendedByWriter {};
inline constexpr AppendedByWriter kAppendedByWriter{};

// One key of the view. `from_world` is a member of World or a function of
// the world (either is called with std::invoke), or kAppendedByWriter. A key
// declared OmittedWhenAbsent is left out of the view when its value is empty.
template <class Member, class Source>
struct ViewField {
    std::string_view name;
    Member WorldView::*member;
    Source from_world;
    Presence presence = Presence::Required;
};

template <class Member, class Source>
constexpr ViewField<Member, Source> view_field(std::string_view name, Member WorldView::*member, Source from_world,
                                               Presence presence = Presence::Required) {
    return {name, member, from_world, presence};
}

template <class Field>
inline constexpr bool is_appended_by_writer =
    std::is_same_v<std::remove_cvref_t<decltype(Field::from_world)>, AppendedByWriter>;

// The part of the world a field shows, by reference when the world holds it.
template <class Field>
decltype(auto) shown_part(const World& world, const Field& field) {
    return std::invoke(field.from_world, world);
}

}  // namespace view_layout

// A report in the view: every key of the stored report, then its review.
template <>
struct Schema<ShownReport> {
    static constexpr auto fields =
        std::tuple_cat(Schema<IncidentReport>::fields, std::tuple{field("review", &ShownReport::review)});
};

// Walked only by the view's users above: the model's JSON reader and writer
// take no WorldView (its fields carry no presence, and the view is never read).
template <>
struct Schema<WorldView> {
    static constexpr auto fields = std::tuple{
        view_layout::view_field("tick", &WorldView::tick, &World::tick),
        view_layout::view_field("cash", &WorldView::cash, &World::cash),
        view_layout::view_field("net_per_min", &WorldView::net_per_min, &net_per_min),
        view_layout::view_field("paused", &WorldView::paused, &view_layout::shown_paused),
        view_layout::view_field("servers", &WorldView::servers, &World::servers),
        view_layout::view_field("network", &WorldView::network, &World::network),
        view_layout::view_field("user", &WorldView::user, &World::user),
        view_layout::view_field("events", &WorldView::events, view_layout::kAppendedByWriter),
        view_layout::view_field("alerts", &WorldView::alerts, &World::alerts),
        view_layout::view_field("reports", &WorldView::reports, view_layout::kAppendedByWriter),
        view_layout::view_field("catalog", &WorldView::catalog, view_layout::kAppendedByWriter),
        view_layout::view_field("detection", &WorldView::detection, &World::detection),
        view_layout::view_field("escalation", &WorldView::escalation, &view_layout::shown_escalation,
                                kOmittedWhenAbsent),
        view_layout::view_field("alert_notices", &WorldView::alert_notices, &alert_notices),
        view_layout::view_field("host_actions", &WorldView::host_actions, &host_offers),
        view_layout::view_field("rack_actions", &WorldView::rack_actions, &rack_offers),
        view_layout::view_field("earnings", &WorldView::earnings, &server_earnings),
    };
};

template <>
struct Schema<NoticeAction> {
    static constexpr auto fields = std::tuple{
        field("type", &NoticeAction::type),
        field("host", &NoticeAction::host, kOmittedWhenAbsent),
    };
};

template <>
struct Schema<NoticeAnswer> {
    static constexpr auto fields = std::tuple{
        field("label", &NoticeAnswer::label),
        field("action", &NoticeAnswer::action),
    };
};

template <>
struct Schema<AlertNotice> {
    static constexpr auto fields = std::tuple{
        field("alert_id", &AlertNotice::alert_id),
        field("kind", &AlertNotice::kind),
        field("host", &AlertNotice::host),
        field("answer", &AlertNotice::answer),
    };
};

template <>
struct Schema<HostOffer> {
    static constexpr auto fields = std::tuple{
        field("host", &HostOffer::host),
        field("actions", &HostOffer::actions),
    };
};

template <>
struct Schema<RackOffers> {
    static constexpr auto fields = std::tuple{
        field("buy", &RackOffers::buy),
        field("segment", &RackOffers::segment),
    };
};

template <>
struct Schema<ServerEarnings> {
    static constexpr auto fields = std::tuple{
        field("host", &ServerEarnings::host),
        field("revenue_per_min", &ServerEarnings::revenue_per_min),
        field("net_per_min", &ServerEarnings::net_per_min),
        field("reason", &ServerEarnings::reason),
    };
};

template <>
struct Schema<EscalationView> {
    static constexpr auto fields = std::tuple{
        field("ruleset_version", &EscalationView::ruleset_version),
        field("pace", &EscalationView::pace),
        field("breach_cost", &EscalationView::breach_cost),
        field("leaked_version", &EscalationView::leaked_version),
        field("advisories", &EscalationView::advisories),
        field("leaks", &EscalationView::leaks),
    };
};

namespace view_layout {

// Calls `visit(field)` for each key of the view, in order.
template <class Visit>
void for_each_field(Visit&& visit) {
    std::apply([&](const auto&... fields) { (visit(fields), ...); }, Schema<WorldView>::fields);
}

// Appends the view object: each key, then whatever `append_value(out, field)`
// appends at the place of its value (a number, an array, an object). A key
// for which `left_out(field)` is true is not written at all.
template <class LeftOut, class AppendValue>
void write_view(std::string& out, LeftOut&& left_out, AppendValue&& append_value) {
    char separator = '{';
    for_each_field([&](const auto& field) {
        if (left_out(field)) return;
        out.push_back(separator);
        separator = ',';
        out.push_back('"');
        out.append(field.name);
        out.append("\":");
        append_value(out, field);
    });
    out.push_back('}');
}

}  // namespace view_layout

}  // namespace vantorr
