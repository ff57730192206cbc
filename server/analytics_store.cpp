#include "analytics_store.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>

namespace vantorr::web {
namespace {

using sqlite::Connection;
using sqlite::Statement;

// A reader holding the file (a database tool) is waited for this long.
constexpr auto kBusyTimeout = std::chrono::seconds(3);
constexpr i64 kSchemaVersion = 1;

// The write-ahead log lets a database tool read the events while the server
// keeps adding them; after each checkpoint it is cut back to a few megabytes.
constexpr sqlite::Sql kSchema = R"sql(PRAGMA journal_mode = WAL;
PRAGMA journal_size_limit = 4194304;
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

// The database and the files SQLite keeps beside it: none may be a link
// (SQLite would follow it and write where it points) or anything but a
// regular file. A file that does not exist yet is created by SQLite.
Status check_plain_files(const std::filesystem::path& file) {
    constexpr std::array<std::string_view, 4> kSuffixes{"", "-wal", "-shm", "-journal"};
    for (const auto suffix : kSuffixes) {
        const auto path = file.string() + std::string(suffix);
        const auto name = std::filesystem::path(path).filename().string();
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) return fail(name + " is a link, which the collector does not follow.");
        if (!S_ISREG(info.st_mode)) return fail(name + " is not a regular file.");
    }
    return {};
}

Result<i64> single_integer(const Connection& connection, sqlite::Sql query) {
    auto statement = Statement::prepare(connection, query);
    if (!statement) return fail(statement.error());
    auto row = statement.value().step();
    if (!row) return fail(row.error());
    if (!row.value()) return fail("the query returned no row");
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

// The bytes the events take: the file's pages in use. Pages freed by a
// deletion are reused by the next insert, so the file does not outgrow this.
Result<i64> bytes_in_use(const Connection& connection) {
    return single_integer(connection,
                          "SELECT (page_count - freelist_count) * page_size "
                          "FROM pragma_page_count(), pragma_freelist_count(), pragma_page_size()");
}

// Drops the oldest events, an eighth of them at a time, until the pages in
// use fit in `max_bytes` or no event is left.
Status trim_to_bytes(const Connection& connection, std::size_t max_bytes) {
    auto drop_oldest = Statement::prepare(
        connection,
        "DELETE FROM usage_events WHERE seq IN (SELECT seq FROM usage_events ORDER BY seq LIMIT "
        "max(1, (SELECT count(*) FROM usage_events) / 8))");
    if (!drop_oldest) return fail(drop_oldest.error());
    while (true) {
        auto used = bytes_in_use(connection);
        if (!used) return fail(used.error());
        if (used.value() <= static_cast<i64>(max_bytes)) return {};
        auto remaining = single_integer(connection, "SELECT count(*) FROM usage_events");
        if (!remaining) return fail(remaining.error());
        if (remaining.value() == 0) return {};
        if (auto status = drop_oldest.value().run(); !status) return status;
        if (auto status = drop_oldest.value().reset(); !status) return status;
    }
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
    if (auto status = too_many.value().run(); !status) return status;
    return trim_to_bytes(connection, limits.max_bytes);
}

}  // namespace

Result<AnalyticsStore> AnalyticsStore::open(const std::filesystem::path& file, RetentionLimits limits) {
    if (auto plain = check_plain_files(file); !plain) return fail(plain.error());
    // NOFOLLOW as well: a link planted after the check still fails to open.
    auto connection = Connection::open(file.string(), sqlite::default_open_flags() | SQLITE_OPEN_NOFOLLOW);
    if (!connection) return fail(connection.error());
    if (auto status = connection.value().set_busy_timeout(kBusyTimeout); !status) return fail(status.error());
    auto version = single_integer(connection.value(), "PRAGMA user_version");
    if (!version) return fail(version.error());
    if (version.value() > kSchemaVersion) return fail("The analytics database was created by a newer version of Vantorr.");
    if (auto status = connection.value().execute(kSchema); !status) return fail(status.error());
    return AnalyticsStore(std::move(connection).value(), limits);
}

Result<std::size_t> AnalyticsStore::add(const std::vector<CollectedEvent>& events, UnixMillis now) {
    auto transaction = sqlite::Transaction::begin(connection_);
    if (!transaction) return fail(transaction.error());
    // The rows the inserts changed: an event skipped as a repeat changes none.
    auto changes_before = single_integer(connection_, "SELECT total_changes()");
    if (!changes_before) return fail(changes_before.error());
    if (auto status = insert_events(connection_, events, now); !status) return fail(status.error());
    auto changes_after = single_integer(connection_, "SELECT total_changes()");
    if (!changes_after) return fail(changes_after.error());
    if (auto status = trim(connection_, limits_, now); !status) return fail(status.error());
    if (auto status = transaction.value().commit(); !status) return fail(status.error());
    return static_cast<std::size_t>(changes_after.value() - changes_before.value());
}

}  // namespace vantorr::web
