#include "analytics_store.hpp"

namespace vantorr::web {
namespace {

using sqlite::Connection;
using sqlite::Statement;

// A reader holding the file (a database tool) is waited for this long.
constexpr auto kBusyTimeout = std::chrono::seconds(3);
constexpr i64 kSchemaVersion = 1;

// The write-ahead log lets a database tool read the events while the server
// keeps adding them.
constexpr sqlite::Sql kSchema = R"sql(PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS usage_events (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    received_at INTEGER NOT NULL,
    id TEXT NOT NULL UNIQUE,
    event TEXT NOT NULL,
    session_id TEXT NOT NULL,
    anonymous_id TEXT NOT NULL,
    timestamp TEXT NOT NULL,
    path TEXT NOT NULL,
    record_json TEXT NOT NULL CHECK (json_valid(record_json))
);
CREATE INDEX IF NOT EXISTS usage_events_received ON usage_events(received_at);
PRAGMA user_version = 1;)sql";
static_assert(kSchemaVersion == 1, "kSchema writes the schema version as a literal");

Result<i64> read_user_version(const Connection& connection) {
    auto statement = Statement::prepare(connection, "PRAGMA user_version");
    if (!statement) return fail(statement.error());
    auto row = statement.value().step();
    if (!row) return fail(row.error());
    if (!row.value()) return fail("PRAGMA user_version returned no row");
    return statement.value().column_integer(0);
}

Status bind_all(std::initializer_list<Status> bindings) {
    for (const auto& status : bindings) {
        if (!status) return status;
    }
    return {};
}

// Only a repeated id is passed over (a batch whose answer was lost comes
// again); any other failed constraint fails the whole batch.
Status insert_events(const Connection& connection, const std::vector<CollectedEvent>& events, UnixMillis now) {
    auto statement = Statement::prepare(
        connection,
        "INSERT INTO usage_events(received_at, id, event, session_id, anonymous_id, timestamp, path, record_json) "
        "VALUES (?1,?2,?3,?4,?5,?6,?7,?8) ON CONFLICT(id) DO NOTHING");
    if (!statement) return fail(statement.error());
    auto& insert = statement.value();
    for (const auto& event : events) {
        auto bound = bind_all({insert.bind(1, i64{now}), insert.bind(2, event.id), insert.bind(3, event.event),
                               insert.bind(4, event.session_id), insert.bind(5, event.anonymous_id),
                               insert.bind(6, event.timestamp), insert.bind(7, event.path),
                               insert.bind(8, event.record_json)});
        if (!bound) return bound;
        if (auto status = insert.run(); !status) return status;
        if (auto status = insert.reset(); !status) return status;
    }
    return {};
}

Status trim(const Connection& connection, const RetentionLimits& limits, UnixMillis now) {
    auto too_old = Statement::prepare(connection, "DELETE FROM usage_events WHERE received_at < ?1");
    if (!too_old) return fail(too_old.error());
    if (auto status = too_old.value().bind(1, i64{now - limits.max_age.count()}); !status) return status;
    if (auto status = too_old.value().run(); !status) return status;

    // Everything older than the newest max_events rows.
    auto too_many = Statement::prepare(
        connection,
        "DELETE FROM usage_events WHERE seq <= (SELECT seq FROM usage_events ORDER BY seq DESC LIMIT 1 OFFSET ?1)");
    if (!too_many) return fail(too_many.error());
    if (auto status = too_many.value().bind(1, static_cast<i64>(limits.max_events)); !status) return status;
    return too_many.value().run();
}

}  // namespace

Result<AnalyticsStore> AnalyticsStore::open(const std::filesystem::path& file, RetentionLimits limits) {
    auto connection = Connection::open(file.string());
    if (!connection) return fail(connection.error());
    if (auto status = connection.value().set_busy_timeout(kBusyTimeout); !status) return fail(status.error());
    auto version = read_user_version(connection.value());
    if (!version) return fail(version.error());
    if (version.value() > kSchemaVersion) return fail("The analytics database was created by a newer version of Vantorr.");
    if (auto status = connection.value().execute(kSchema); !status) return fail(status.error());
    return AnalyticsStore(std::move(connection).value(), limits);
}

Status AnalyticsStore::add(const std::vector<CollectedEvent>& events, UnixMillis now) {
    auto transaction = sqlite::Transaction::begin(connection_);
    if (!transaction) return fail(transaction.error());
    if (auto status = insert_events(connection_, events, now); !status) return status;
    if (auto status = trim(connection_, limits_, now); !status) return status;
    return transaction.value().commit();
}

}  // namespace vantorr::web
