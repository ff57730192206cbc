#include "store.hpp"

#include <chrono>
#include <initializer_list>

#include "accept_world.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "starting_world.hpp"

namespace vantorr {

namespace {

using sqlite::ColumnType;
using sqlite::Connection;
using sqlite::Statement;

// Another process holding the write lock (a database tool, say) is waited
// for this long before a save gives up with SQLite's "database is locked".
constexpr auto kBusyTimeout = std::chrono::seconds(3);

// The database header's user_version this program writes; a file marked
// higher was written by a newer program and must not be touched.
constexpr u32 kSchemaVersion = 1;

// The layout of the world_snapshot row, written once when the row is created.
constexpr u32 kSnapshotFormat = 1;

constexpr sqlite::Sql kJournalMode = "PRAGMA journal_mode = WAL;";

// A full-size save is about 2.6 MB of pages. SQLite's default cache of 2 MB
// would drop some of them between saves and read them back from the file on
// every save; 16 MB keeps the whole database in memory.
constexpr sqlite::Sql kCacheSize = "PRAGMA cache_size = -16384;";

// Debian's SQLite overwrites every freed page with zeros by default, and each
// save frees the pages of the previous world JSON: that doubled the bytes of
// a save. FAST still clears deleted rows inside the pages a save writes
// anyway, but leaves freed pages to be overwritten when they are reused,
// which the next save does. The file only ever holds the player's own world.
constexpr sqlite::Sql kSecureDelete = "PRAGMA secure_delete = FAST;";

constexpr sqlite::Sql kSchema = R"sql(PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS world_snapshot (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    format_version INTEGER NOT NULL,
    tick INTEGER NOT NULL,
    state_json TEXT NOT NULL CHECK (json_valid(state_json)),
    saved_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS security_events (
    id INTEGER PRIMARY KEY,
    tick INTEGER NOT NULL,
    kind TEXT NOT NULL,
    host TEXT NOT NULL,
    source_ip TEXT NOT NULL,
    user_name TEXT NOT NULL,
    payload_json TEXT NOT NULL CHECK (json_valid(payload_json))
);
CREATE INDEX IF NOT EXISTS events_host_tick ON security_events(host, tick);
CREATE INDEX IF NOT EXISTS events_source_tick ON security_events(source_ip, tick);
CREATE TABLE IF NOT EXISTS incident_reports (
    id INTEGER PRIMARY KEY,
    closed_tick INTEGER NOT NULL,
    report_json TEXT NOT NULL CHECK (json_valid(report_json))
);)sql";

// Marks the file as this program's. Setting it rewrites the database header
// even when the value does not change, so it runs only when the value differs:
// a start-up that then fails to read the save must leave the file
// byte-for-byte as it found it.
constexpr sqlite::Sql kMarkSchemaVersion = "PRAGMA user_version = 1;";
static_assert(kSchemaVersion == 1, "kMarkSchemaVersion writes the schema version as a literal");

Result<u32> read_user_version(const Connection& connection) {
    auto statement = Statement::prepare(connection, "PRAGMA user_version");
    if (!statement) return fail(statement.error());
    auto row = statement.value().step();
    if (!row) return fail(row.error());
    if (!row.value()) return fail("PRAGMA user_version returned no row");
    return sqlite::to_u32(statement.value().column_integer(0), "PRAGMA user_version");
}

// Whether the file already holds a world row. Reads only: the schema may not
// have been applied to this file yet.
Result<bool> holds_saved_world(const Connection& connection) {
    auto table = Statement::prepare(connection,
                                    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'world_snapshot'");
    if (!table) return fail(table.error());
    auto has_table = table.value().step();
    if (!has_table) return fail(has_table.error());
    if (!has_table.value()) return false;
    auto row = Statement::prepare(connection, "SELECT 1 FROM world_snapshot WHERE id = 1");
    if (!row) return fail(row.error());
    auto has_row = row.value().step();
    if (!has_row) return fail(has_row.error());
    return has_row.value();
}

// ---- load ---------------------------------------------------------------------

struct SnapshotRow {
    u32 format_version = 0;
    std::string state_json;
};

// Reads the current row of "SELECT format_version, state_json ...".
Result<SnapshotRow> read_snapshot_row(const Statement& statement) {
    if (statement.column_type(0) != ColumnType::Integer) {
        return fail("world_snapshot.format_version is not an integer");
    }
    auto format_version = sqlite::to_u32(statement.column_integer(0), "world_snapshot.format_version");
    if (!format_version) return fail(format_version.error());
    if (statement.column_type(1) != ColumnType::Text) return fail("world_snapshot.state_json is not text");
    return SnapshotRow{format_version.value(), statement.column_text(1)};
}

// What comes before what is wrong with a saved world, in the line start-up
// shows; accept_world makes the rest one short line of valid UTF-8.
constexpr std::string_view kUnreadableSave = "Save could not be read: ";

Result<World> world_from_row(const SnapshotRow& row) {
    if (row.format_version != kSnapshotFormat) {
        return fail("Unsupported save format; existing save was not modified.");
    }
    return accept_world_text(row.state_json, kUnreadableSave);
}

// ---- save ---------------------------------------------------------------------

Status write_snapshot(const Connection& connection, const World& world, const std::string& state_json) {
    auto statement = Statement::prepare(
        connection,
        "INSERT INTO world_snapshot(id, format_version, tick, state_json) VALUES (1,1,?1,?2) "
        "ON CONFLICT(id) DO UPDATE SET tick=excluded.tick, state_json=excluded.state_json, "
        "saved_at=CURRENT_TIMESTAMP");
    if (!statement) return fail(statement.error());
    auto& upsert = statement.value();
    if (auto status = upsert.bind(1, world.tick, "world_snapshot.tick"); !status) return status;
    if (auto status = upsert.bind(2, state_json); !status) return status;
    return upsert.run();
}

// Binding touches nothing but the statement, so a row's parameters are all
// bound and the first failure, in parameter order, is the one reported.
Status first_failure(std::initializer_list<Status> bindings) {
    for (const auto& status : bindings) {
        if (!status) return status;
    }
    return {};
}

Status bind_event(Statement& insert, const SecurityEvent& event) {
    return first_failure({
        insert.bind(1, event.id, "security_events.id"),
        insert.bind(2, event.tick, "security_events.tick"),
        insert.bind(3, label(event.event)),
        insert.bind(4, event.host),
        insert.bind(5, event.source_ip),
        insert.bind(6, event.user),
        insert.bind(7, to_json(event)),
    });
}

Status bind_report(Statement& insert, const IncidentReport& report) {
    return first_failure({
        insert.bind(1, report.id, "incident_reports.id"),
        insert.bind(2, report.closed_tick, "incident_reports.closed_tick"),
        insert.bind(3, to_json(report)),
    });
}

// The statements that change one side table, and how a record fills its row.
template <class Record>
struct SideTable {
    sqlite::Sql delete_all;
    sqlite::Sql delete_one;  // ?1 = id
    sqlite::Sql insert;
    const char* id_column;
    Status (*bind)(Statement& insert, const Record& record);
};

constexpr SideTable<SecurityEvent> kEventTable{
    "DELETE FROM security_events", "DELETE FROM security_events WHERE id = ?1",
    "INSERT INTO security_events VALUES (?1,?2,?3,?4,?5,?6,?7)", "security_events.id", bind_event};

constexpr SideTable<IncidentReport> kReportTable{
    "DELETE FROM incident_reports", "DELETE FROM incident_reports WHERE id = ?1",
    "INSERT INTO incident_reports VALUES (?1,?2,?3)", "incident_reports.id", bind_report};

// Runs one prepared statement per item, re-bound each time: preparing it for
// every row would cost more than the rows themselves.
template <class Items, class Bind>
Status run_for_each(const Connection& connection, sqlite::Sql sql, const Items& items, Bind bind) {
    if (items.empty()) return {};
    auto statement = Statement::prepare(connection, sql);
    if (!statement) return fail(statement.error());
    auto& each = statement.value();
    for (const auto& item : items) {
        if (auto status = bind(each, item); !status) return status;
        if (auto status = each.run(); !status) return status;
        if (auto status = each.reset(); !status) return status;
    }
    return {};
}

// Deletes the rows that went or changed, then inserts the rows that came or
// changed, in the records' order.
template <class Record>
Status write_changes(Connection& connection, const SideTable<Record>& table, const RowChanges<Record>& changes) {
    if (changes.whole_table) {
        if (auto status = connection.execute(table.delete_all); !status) return status;
    }
    auto delete_row = [&](Statement& statement, u64 id) { return statement.bind(1, id, table.id_column); };
    if (auto status = run_for_each(connection, table.delete_one, changes.deleted, delete_row); !status) return status;
    auto insert_row = [&](Statement& statement, const Record* record) { return table.bind(statement, *record); };
    return run_for_each(connection, table.insert, changes.inserted, insert_row);
}

// SQLite's count of the commits other connections made to the file, as this
// connection last saw it: it changes whenever anyone else wrote, and never for
// this connection's own commits.
Result<i64> read_data_version(const Connection& connection) {
    auto statement = Statement::prepare(connection, "PRAGMA data_version");
    if (!statement) return fail(statement.error());
    auto row = statement.value().step();
    if (!row) return fail(row.error());
    if (!row.value()) return fail("PRAGMA data_version returned no row");
    return statement.value().column_integer(0);
}

}  // namespace

Result<Store> Store::open(const std::string& path) {
    auto opened = Connection::open(path);
    if (!opened) return fail(opened.error());
    auto& connection = opened.value();
    if (auto status = connection.set_busy_timeout(kBusyTimeout); !status) return fail(status.error());
    if (auto status = connection.execute(kCacheSize); !status) return fail(status.error());
    if (auto status = connection.execute(kSecureDelete); !status) return fail(status.error());

    // Nothing may be written before this check: a newer program's save must
    // survive this program being started on it by mistake.
    auto version = read_user_version(connection);
    if (!version) return fail(version.error());
    if (version.value() > kSchemaVersion) return fail("This save was created by a newer version of Vantorr.");

    auto holds_world = holds_saved_world(connection);
    if (!holds_world) return fail(holds_world.error());
    Store store(std::move(connection));
    // A file that holds a world is only looked at until the world has been
    // read: a start-up refused by load must leave it byte for byte as it was,
    // and switching the journal mode alone rewrites the database header. Its
    // preparation waits for the first save, which follows a successful load.
    if (!holds_world.value()) {
        if (auto status = store.prepare_file(); !status) return fail(status.error());
    }
    return store;
}

Status Store::prepare_file() {
    if (prepared_) return {};
    if (auto status = connection_.execute(kJournalMode); !status) return status;
    if (auto status = connection_.execute(kSchema); !status) return status;
    auto version = read_user_version(connection_);
    if (!version) return fail(version.error());
    if (version.value() != kSchemaVersion) {
        if (auto status = connection_.execute(kMarkSchemaVersion); !status) return status;
    }
    prepared_ = true;
    return {};
}

Result<World> Store::load() const {
    auto statement = Statement::prepare(connection_, "SELECT format_version, state_json FROM world_snapshot WHERE id=1");
    if (!statement) return fail(statement.error());
    auto row = statement.value().step();
    if (!row) return fail(row.error());
    if (!row.value()) return starting_world();
    auto snapshot = read_snapshot_row(statement.value());
    if (!snapshot) return fail(snapshot.error());
    return world_from_row(snapshot.value());
}

Status Store::save(const World& world) {
    // Written before the transaction starts, so the write lock is held only
    // for the statements themselves.
    const std::string state_json = world_to_json(world);

    // Outside the transaction: the journal mode cannot change inside one.
    if (auto status = prepare_file(); !status) return status;
    auto saved = save_in_one_transaction(world, state_json);
    // Rolled back, or so SQLite says: whatever the side tables hold now, the
    // next save does not rely on it and rewrites them whole.
    if (!saved) forget_side_tables();
    return saved;
}

Status Store::save_in_one_transaction(const World& world, const std::string& state_json) {
    auto transaction = sqlite::Transaction::begin(connection_);
    if (!transaction) return fail(transaction.error());
    if (auto status = write_snapshot(connection_, world, state_json); !status) return status;

    // The write above holds the write lock, so no one else commits before
    // this transaction ends and the version read now is the last word. A
    // database tool that changed the file since the last save may have
    // changed the side tables too.
    auto version = read_data_version(connection_);
    if (!version) return fail(version.error());
    if (version.value() != data_version_) forget_side_tables();

    const auto event_changes = events_.changes_to(world.events);
    const auto report_changes = reports_.changes_to(world.reports);
    if (auto status = write_changes(connection_, kEventTable, event_changes); !status) return status;
    if (auto status = write_changes(connection_, kReportTable, report_changes); !status) return status;
    if (auto status = transaction.value().commit(); !status) return status;

    events_.apply(event_changes);
    reports_.apply(report_changes);
    data_version_ = version.value();
    return {};
}

Status Store::write_copy(const std::string& path) {
    // VACUUM INTO refuses an existing file, so a copy never overwrites one;
    // the name is bound, never spliced into the statement.
    auto statement = Statement::prepare(connection_, "VACUUM INTO ?1");
    if (!statement) return fail(statement.error());
    if (auto status = statement.value().bind(1, std::string_view(path)); !status) return status;
    return statement.value().run();
}

void Store::forget_side_tables() {
    events_.forget();
    reports_.forget();
    data_version_.reset();
}

}  // namespace vantorr
