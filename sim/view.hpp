#pragma once
// What the console sees: the defender's part of the world plus the catalogue
// and the net income rate; and the log search over that view.

#include <optional>
#include <string>
#include <vector>

#include "alert_notice.hpp"
#include "assessment.hpp"
#include "host_offers.hpp"
#include "model.hpp"
#include "rack_offers.hpp"
#include "result.hpp"
#include "server_earnings.hpp"

namespace vantorr {

// A report as the console sees it: the stored report as it is, and its
// after-action review, derived from it and the world whenever the view is
// built (never stored, so saves and their tables do not change).
struct ShownReport : IncidentReport {
    ReportReview review;
    bool operator==(const ShownReport&) const = default;
};

ShownReport shown_report(const IncidentReport& report, const World& world);

// What the console shows of the escalation rules: how the run plays and what
// breaches have cost, never when the next threat comes.
struct EscalationView {
    u32 ruleset_version = 0;
    Pace pace = Pace::standard;
    i64 breach_cost = 0;
    std::optional<u64> leaked_version;
    u64 advisories = 0;
    u64 leaks = 0;
};

struct WorldView {
    u64 tick = 0;
    i64 cash = 0;
    i64 net_per_min = 0;
    bool paused = false;
    std::vector<Server> servers;
    Network network;
    User user;
    std::vector<SecurityEvent> events;
    std::vector<Alert> alerts;
    std::vector<ShownReport> reports;
    const Catalog* catalog = nullptr;  // the built-in catalogue, shared and read-only
    DetectionRule detection;
    // Only in a world that plays by the escalation rules.
    std::optional<EscalationView> escalation;
    // Worked out for the console in every world, after the keys above: how
    // to treat each alert, which host actions and which purchases and
    // segmentation the core would start now, and what each server earns this
    // minute.
    std::vector<AlertNotice> alert_notices;
    std::vector<HostOffer> host_actions;
    RackOffers rack_actions;
    std::vector<ServerEarnings> earnings;
};

Result<WorldView> defender_view(const World& world, const Principal& principal, const std::string& network_id);

// The events of the defender view that match the query, oldest first.
Result<std::vector<SecurityEvent>> defender_logs(const World& world, const Principal& principal,
                                                 const std::string& network_id, const std::string& query);

// The view's JSON, its keys in the order of the view's field list
// (view_layout.hpp). A program that asks for the view of one world again and
// again uses ViewWriter (view_writer.hpp), which writes these same bytes
// without copying the world into a view.
std::string view_to_json(const WorldView& view);

}  // namespace vantorr
