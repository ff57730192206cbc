#pragma once
// The rows of a save as an outside database tool reads them, and the rows a
// world should produce, so tests can compare the two as plain values.

#include <ostream>
#include <string>
#include <vector>

#include "model.hpp"

namespace vantorr::testing {

struct SnapshotRow {
    i64 format_version = 0;
    i64 tick = 0;
    std::string state_json;
    std::string saved_at;
    bool operator==(const SnapshotRow&) const = default;
};

struct EventRow {
    i64 id = 0;
    i64 tick = 0;
    std::string kind;
    std::string host;
    std::string source_ip;
    std::string user_name;
    std::string payload_json;
    bool operator==(const EventRow&) const = default;
};

struct ReportRow {
    i64 id = 0;
    i64 closed_tick = 0;
    std::string report_json;
    bool operator==(const ReportRow&) const = default;
};

// Read on a connection of their own, in id order.
std::vector<SnapshotRow> snapshot_rows(const std::string& path);
std::vector<EventRow> event_rows(const std::string& path);
std::vector<ReportRow> report_rows(const std::string& path);

// What the side tables must hold after a save of `world`, in id order.
std::vector<EventRow> expected_event_rows(const World& world);
std::vector<ReportRow> expected_report_rows(const World& world);

// Ids only: a mismatch over 600 rows is read by its ids, not its JSON.
std::ostream& operator<<(std::ostream& out, const EventRow& row);
std::ostream& operator<<(std::ostream& out, const ReportRow& row);

}  // namespace vantorr::testing
