/*
 * Reads the snapshot, event and incident tables of a save file into plain structs, and builds the
 * event and report rows a world should produce, so tests can compare a file against a world with
 * ordinary equality. One generic reader prepares a query, steps it to the end and throws on any
 * SQLite error, so a test stops at once rather than comparing a partial list. The expected rows
 * are put in id order to line up with the readers' ORDER BY id.
 */
#include "saved_rows.hpp"

#include <algorithm>
#include <stdexcept>

#include "enum_names.hpp"
#include "json_write.hpp"
#include "test_files.hpp"

namespace vantorr::testing {

namespace {

// Runs `query` and hands each row to `read`.
template <class Row, class Read>
std::vector<Row> rows(const std::string& path, sqlite::Sql query, Read read) {
    // Each call opens a connection of its own rather than sharing one with a Store under test.
    auto connection = raw_connection(path);
    auto statement = sqlite::Statement::prepare(connection, query);
    if (!statement) throw std::runtime_error(statement.error());
    std::vector<Row> found;
    auto& select = statement.value();
    for (;;) {
        // step yields an error, false when the rows are exhausted, or true with the current row
        // readable through `select`; an error throws and false returns what was gathered.
        auto row = select.step();
        if (!row) throw std::runtime_error(row.error());
        if (!row.value()) return found;
        found.push_back(read(select));
    }
}

// In id order, as the readers below return them: a report replaced under its
// id moves to the end of the world's list but keeps its place in the table.
template <class Row>
std::vector<Row> in_id_order(std::vector<Row> rows) {
    // The sort is stable, so records sharing an id keep their list order instead of being
    // reordered arbitrarily.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    return rows;
}

}  // namespace

std::vector<SnapshotRow> snapshot_rows(const std::string& path) {
    return rows<SnapshotRow>(path, "SELECT format_version, tick, state_json, saved_at FROM world_snapshot ORDER BY id",
                             [](const sqlite::Statement& row) {
                                 return SnapshotRow{row.column_integer(0), row.column_integer(1), row.column_text(2),
                                                    row.column_text(3)};
                             });
}

std::vector<EventRow> event_rows(const std::string& path) {
    return rows<EventRow>(
        path, "SELECT id, tick, kind, host, source_ip, user_name, payload_json FROM security_events ORDER BY id",
        [](const sqlite::Statement& row) {
            return EventRow{row.column_integer(0), row.column_integer(1), row.column_text(2), row.column_text(3),
                            row.column_text(4),    row.column_text(5),    row.column_text(6)};
        });
}

std::vector<ReportRow> report_rows(const std::string& path) {
    return rows<ReportRow>(path, "SELECT id, closed_tick, report_json FROM incident_reports ORDER BY id",
                           [](const sqlite::Statement& row) {
                               return ReportRow{row.column_integer(0), row.column_integer(1), row.column_text(2)};
                           });
}

std::vector<EventRow> expected_event_rows(const World& world) {
    std::vector<EventRow> expected;
    for (const auto& event : world.events) {
        // Each field is given as the matching column is expected to hold it: ids and ticks cast to
        // i64, kind as the event's label, payload as the event's JSON.
        expected.push_back({static_cast<i64>(event.id), static_cast<i64>(event.tick), std::string(label(event.event)),
                            event.host, event.source_ip, event.user, to_json(event)});
    }
    // The world's list need not be in id order, but the table is read in id order, so both are
    // sorted before comparing.
    return in_id_order(std::move(expected));
}

std::vector<ReportRow> expected_report_rows(const World& world) {
    std::vector<ReportRow> expected;
    for (const auto& report : world.reports) {
        // Each report becomes its id, its closing tick and its JSON, the three columns that
        // report_rows reads back.
        expected.push_back({static_cast<i64>(report.id), static_cast<i64>(report.closed_tick), to_json(report)});
    }
    return in_id_order(std::move(expected));
}

// Printing only the id keeps a failed comparison of hundreds of rows readable.
std::ostream& operator<<(std::ostream& out, const EventRow& row) { return out << "event " << row.id; }
std::ostream& operator<<(std::ostream& out, const ReportRow& row) { return out << "report " << row.id; }

}  // namespace vantorr::testing
