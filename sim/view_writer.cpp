#include "view_writer.hpp"

#include <utility>

#include "authority.hpp"
#include "catalog.hpp"
#include "json_write.hpp"
#include "view_layout.hpp"

namespace vantorr {

// ---- KeptTexts ------------------------------------------------------------------

template <class Make>
void KeptTexts::append_made(std::string& out, u64 id, Make&& make) {
    while (cursor_ < kept_.size() && kept_[cursor_].id < id) ++cursor_;
    if (cursor_ < kept_.size() && kept_[cursor_].id == id) {
        used_.push_back(std::move(kept_[cursor_]));
        ++cursor_;  // its text has moved: it must never be found again
    } else {
        used_.push_back({id, {}});
        write_json(used_.back().json, make());
    }
    out.append(used_.back().json);
}

template <class Record>
void KeptTexts::append(std::string& out, u64 id, const Record& record) {
    append_made(out, id, [&]() -> const Record& { return record; });
}

void KeptTexts::finish_call() {
    std::swap(kept_, used_);
    used_.clear();  // keeps its capacity: no allocation for the list itself next time
    cursor_ = 0;
}

void KeptTexts::clear() {
    kept_.clear();
    used_.clear();
    cursor_ = 0;
}

// ---- ViewWriter -----------------------------------------------------------------

namespace {

// Whether another report has the same id. A damaged save could hold two;
// the text of one must never stand in for the other.
bool has_twin(const std::vector<IncidentReport>& reports, std::size_t index) {
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (i != index && reports[i].id == reports[index].id) return true;
    }
    return false;
}

}  // namespace

Result<std::string> ViewWriter::defender_view_json(const World& world, const Principal& principal,
                                                   const std::string& network_id) {
    if (auto gate = check_identity(world, principal, network_id, true); !gate) return fail(gate.error());
    try {
        if (catalog_json_.empty()) catalog_json_ = to_json(catalog());
        std::string out;
        out.reserve(last_size_ + 4096);
        const auto left_out = [&](const auto& field) {
            if constexpr (view_layout::is_appended_by_writer<std::remove_cvref_t<decltype(field)>>) {
                return false;
            } else {
                return field.presence == Presence::OmittedWhenAbsent &&
                       json_detail::left_out(view_layout::shown_part(world, field), field.presence);
            }
        };
        view_layout::write_view(out, left_out, [&](std::string& text, const auto& field) {
            if constexpr (view_layout::is_appended_by_writer<std::remove_cvref_t<decltype(field)>>) {
                append_own(text, world, field.member);
            } else {
                write_json(text, view_layout::shown_part(world, field));
            }
        });
        last_size_ = out.size();
        return out;
    } catch (...) {
        // Texts move out of the kept lists as they are used; a failure half-way
        // (out of memory) could leave emptied ones behind, so keep nothing.
        events_.clear();
        reports_.clear();
        throw;
    }
}

void ViewWriter::append_own(std::string& out, const World& world, std::vector<SecurityEvent> WorldView::*) {
    append_events(out, world);
}

void ViewWriter::append_own(std::string& out, const World& world, std::vector<ShownReport> WorldView::*) {
    append_reports(out, world);
}

void ViewWriter::append_own(std::string& out, const World&, const Catalog* WorldView::*) {
    out.append(catalog_json_);
}

void ViewWriter::append_events(std::string& out, const World& world) {
    out.push_back('[');
    bool first = true;
    u64 previous_id = 0;
    for (const auto& event : world.events) {
        if (!view_layout::shows_event(world, event)) continue;
        if (!first) out.push_back(',');
        // `emit` numbers the log in ascending order and a save whose log is not
        // is refused when read; should one get here anyway, its events are
        // written afresh, never mistaken for one another.
        if (first || event.id > previous_id) {
            events_.append(out, event.id, event);
        } else {
            write_json(out, event);
        }
        first = false;
        previous_id = event.id;
    }
    out.push_back(']');
    events_.finish_call();
}

void ViewWriter::append_reports(std::string& out, const World& world) {
    const auto& actions = world.operator_actions;
    const ActionsSeen seen{actions.size(), actions.empty() ? 0 : actions.back().next_event};
    if (seen != actions_seen_) reports_.clear();  // a new action may change any review
    actions_seen_ = seen;
    out.push_back('[');
    if (view_layout::shows_reports(world)) {
        const auto& reports = world.reports;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const IncidentReport& report = reports[i];
            if (i > 0) out.push_back(',');
            const bool campaign_running = world.campaign && world.campaign->id == report.id;
            // The review is part of the report's text: derived from the
            // report and the operator's actions, it is kept (and only worked
            // out again) with the report until an action is recorded.
            if (campaign_running || has_twin(reports, i)) {
                write_json(out, shown_report(report, world));
            } else {
                reports_.append_made(out, report.id, [&] { return shown_report(report, world); });
            }
        }
    }
    out.push_back(']');
    reports_.finish_call();
}

}  // namespace vantorr
