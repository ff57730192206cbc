// Store::open: the file it creates, the versions it accepts, and the files it
// must leave exactly as they were.

#include <gtest/gtest.h>

#include <fstream>

#include "json_write.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using testing::database_bytes;
using testing::raw_connection;
using testing::TempDir;

i64 single_integer(const sqlite::Connection& connection, sqlite::Sql query) {
    auto statement = sqlite::Statement::prepare(connection, query);
    if (!statement) throw std::runtime_error(statement.error());
    auto row = statement.value().step();
    if (!row || !row.value()) throw std::runtime_error("no row");
    return statement.value().column_integer(0);
}

std::string single_text(const sqlite::Connection& connection, sqlite::Sql query) {
    auto statement = sqlite::Statement::prepare(connection, query);
    if (!statement) throw std::runtime_error(statement.error());
    auto row = statement.value().step();
    if (!row || !row.value()) throw std::runtime_error("no row");
    return statement.value().column_text(0);
}

struct Column {
    std::string name;
    std::string type;
    bool not_null;
    std::string default_value;
    bool primary_key;
    bool operator==(const Column&) const = default;
};

// Prints a Column as a declaration-like line so a failing schema comparison shows readable
// definitions. An empty default and false flags print nothing.
std::ostream& operator<<(std::ostream& out, const Column& column) {
    return out << column.name << " " << column.type << (column.not_null ? " NOT NULL" : "")
               << (column.default_value.empty() ? "" : " DEFAULT " + column.default_value)
               << (column.primary_key ? " PRIMARY KEY" : "");
}

std::vector<Column> columns_of(const sqlite::Connection& connection, const std::string& table) {
    auto statement =
        sqlite::Statement::prepare(connection, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)");
    if (!statement || !statement.value().bind(1, table)) throw std::runtime_error("table_info failed");
    std::vector<Column> columns;
    auto& query = statement.value();
    // The loop ends on the first step that either fails or reports no further row, so a step error
    // ends the list the same way the last row does.
    for (auto row = query.step(); row && row.value(); row = query.step()) {
        columns.push_back({query.column_text(0), query.column_text(1), query.column_integer(2) != 0,
                           query.column_text(3), query.column_integer(4) != 0});
    }
    return columns;
}

// Everything about the new file is checked through a separate raw connection, so the assertions
// see what is on disk rather than the store's own view.
TEST(StoreOpen, NewFileGetsTheSchemaVersionOneAndWalAndLoadsTheStartingWorldWithoutWriting) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    auto store = Store::open(path);
    ASSERT_TRUE(store) << store.error();

    {
        // Scoped so this connection is closed before the bytes are captured below, keeping its
        // reads out of the before-and-after comparison.
        auto raw = raw_connection(path);
        // 1 is the version stamped on a file the store creates. The refusal test below rejects 2
        // and above.
        EXPECT_EQ(single_integer(raw, "PRAGMA user_version"), 1);
        // WAL mode is recorded in the database file, so a fresh connection reporting "wal" shows
        // the store switched the file itself and not just its own connection.
        EXPECT_EQ(single_text(raw, "PRAGMA journal_mode"), "wal");
        // Counting the matching index names lets one assertion require both indexes.
        EXPECT_EQ(single_integer(raw, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                                      "('events_host_tick', 'events_source_tick')"),
                  2);
        // The single-row snapshot table. id is the INTEGER PRIMARY KEY and is reported without NOT
        // NULL. saved_at defaults to CURRENT_TIMESTAMP, so a save need not supply it.
        EXPECT_EQ(columns_of(raw, "world_snapshot"), (std::vector<Column>{
                                                         {"id", "INTEGER", false, "", true},
                                                         {"format_version", "INTEGER", true, "", false},
                                                         {"tick", "INTEGER", true, "", false},
                                                         {"state_json", "TEXT", true, "", false},
                                                         {"saved_at", "TEXT", true, "CURRENT_TIMESTAMP", false},
                                                     }));
        // Every event column except id is NOT NULL. payload_json holds JSON checked by the
        // constraints test.
        EXPECT_EQ(columns_of(raw, "security_events"), (std::vector<Column>{
                                                          {"id", "INTEGER", false, "", true},
                                                          {"tick", "INTEGER", true, "", false},
                                                          {"kind", "TEXT", true, "", false},
                                                          {"host", "TEXT", true, "", false},
                                                          {"source_ip", "TEXT", true, "", false},
                                                          {"user_name", "TEXT", true, "", false},
                                                          {"payload_json", "TEXT", true, "", false},
                                                      }));
        EXPECT_EQ(columns_of(raw, "incident_reports"), (std::vector<Column>{
                                                           {"id", "INTEGER", false, "", true},
                                                           {"closed_tick", "INTEGER", true, "", false},
                                                           {"report_json", "TEXT", true, "", false},
                                                       }));
    }

    // Both the main file and its WAL are captured before loading, so any write by load, even one
    // that only touches the log, breaks the comparison.
    const auto before = database_bytes(path);
    auto world = store.value().load();
    ASSERT_TRUE(world) << world.error();
    // An empty file loads as the starting world. The comparison goes through JSON text so a
    // mismatch prints readable differences.
    EXPECT_EQ(to_json(world.value()), to_json(starting_world()));
    EXPECT_EQ(database_bytes(path), before) << "load wrote to the file";
    // Loading must not persist the starting world: the snapshot table stays empty until a save.
    EXPECT_EQ(single_integer(raw_connection(path), "SELECT count(*) FROM world_snapshot"), 0);
}

// Each case inserts, through a raw connection, a row the store would not produce. It expects
// SQLite's exact message, which names the CHECK expression or the column, so a dropped or reworded
// constraint fails the case.
TEST(StoreOpen, ConstraintsRefuseRowsTheProgramWouldNeverWrite) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    ASSERT_TRUE(Store::open(path));
    auto raw = raw_connection(path);
    const struct {
        const char* why;
        sqlite::Sql sql;
        const char* text;
    } cases[] = {
        {"a second snapshot row", "INSERT INTO world_snapshot(id, format_version, tick, state_json) VALUES (2,1,0,'{}')",
         "CHECK constraint failed: id = 1"},
        {"invalid world JSON", "INSERT INTO world_snapshot(id, format_version, tick, state_json) VALUES (1,1,0,'{')",
         "CHECK constraint failed: json_valid(state_json)"},
        {"invalid event JSON", "INSERT INTO security_events VALUES (1,0,'HTTP_REQUEST','h','s','u','[')",
         "CHECK constraint failed: json_valid(payload_json)"},
        {"invalid report JSON", "INSERT INTO incident_reports VALUES (1,0,'x')",
         "CHECK constraint failed: json_valid(report_json)"},
        {"missing tick", "INSERT INTO world_snapshot(id, format_version, state_json) VALUES (1,1,'{}')",
         "NOT NULL constraint failed: world_snapshot.tick"},
    };
    // Every insert is refused, so the tables stay empty between cases. The later rows with id 1
    // therefore meet their own constraint rather than a primary-key clash.
    for (const auto& row : cases) {
        auto status = raw.execute(row.sql);
        EXPECT_EQ(status, Status(fail(row.text))) << row.why;
    }
}

// Writes a database with another program's table and header version, using
// SQLite directly, the way a newer program might have left it.
void write_foreign_file(const std::string& path, bool wal, sqlite::Sql set_version) {
    // A plain connection gives the file none of the store's schema. WAL is switched on only when
    // the case asks, so refusal is checked in both journal modes.
    auto raw = raw_connection(path);
    if (wal) {
        ASSERT_TRUE(raw.execute("PRAGMA journal_mode = WAL;"));
    }
    // A table unknown to the store, holding a row, so the file is not empty. A store that adopted
    // or rebuilt it would change its bytes.
    ASSERT_TRUE(raw.execute("CREATE TABLE future_world(id INTEGER PRIMARY KEY, state BLOB);"
                            "INSERT INTO future_world VALUES (1, x'00ff');"));
    ASSERT_TRUE(raw.execute(set_version));
}

// Each case gets its own directory and file, so nothing one case leaves behind can affect the
// next.
TEST(StoreOpen, RefusesFilesItCannotOwnAndLeavesThemByteIdentical) {
    const struct {
        const char* why;
        bool wal;
        sqlite::Sql set_version;
        const char* text;
    } cases[] = {
        {"next version, rollback journal", false, "PRAGMA user_version = 2;",
         "This save was created by a newer version of Vantorr."},
        {"next version, write-ahead log", true, "PRAGMA user_version = 2;",
         "This save was created by a newer version of Vantorr."},
        {"largest version", false, "PRAGMA user_version = 2147483647;",
         "This save was created by a newer version of Vantorr."},
        {"negative version does not fit u32", false, "PRAGMA user_version = -1;",
         "integer -1 out of range for an unsigned 32-bit integer at PRAGMA user_version"},
    };
    for (const auto& row : cases) {
        TempDir dir;
        const auto path = dir.file("world.sqlite");
        write_foreign_file(path, row.wal, row.set_version);
        const auto before = database_bytes(path);
        // The main file must exist. Otherwise two absent files would compare equal and the byte
        // check would pass trivially.
        ASSERT_TRUE(before.main) << row.why;

        // Open must fail with the exact text and leave both the main file and the WAL as they
        // were. A version of -1 is reported as out of unsigned 32-bit range rather than treated as
        // a newer version.
        auto store = Store::open(path);
        ASSERT_FALSE(store) << row.why;
        EXPECT_EQ(store.error(), row.text) << row.why;
        EXPECT_EQ(database_bytes(path), before) << row.why;
    }
}

// A file without the SQLite header must be refused with SQLite's own message. Its bytes, including
// an absent WAL, must stay as they were.
TEST(StoreOpen, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    // The temporary stream is flushed and closed at the end of this statement, before the bytes
    // are read.
    std::ofstream(path, std::ios::binary) << std::string(4096, 'x');
    const auto before = database_bytes(path);

    auto store = Store::open(path);
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error(), "file is not a database");
    EXPECT_EQ(database_bytes(path), before);
}

// The parent directory does not exist, so SQLite cannot create the file, and the store passes its
// message through unchanged.
TEST(StoreOpen, AFileThatCannotBeCreatedFailsWithSqlitesText) {
    TempDir dir;
    auto store = Store::open(dir.file("missing-directory/world.sqlite"));
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error(), "unable to open database file");
}

// Builds a version-0 file that already holds the store's tables by saving a world and then zeroing
// the version. Open must accept the file and read the saved world; the version goes back to 1 only
// on the store's first save.
TEST(StoreOpen, VersionZeroWithExistingTablesIsAdoptedAndKeepsItsWorld) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    World saved = starting_world();
    saved.tick = 1234;
    {
        auto store = Store::open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store.value().save(saved));
    }
    // The store above is already out of scope, so this raw connection is the only one on the file
    // while it runs.
    testing::execute_raw(path, "PRAGMA user_version = 0;");
    const auto before = database_bytes(path).main;

    auto store = Store::open(path);
    ASSERT_TRUE(store) << store.error();
    auto loaded = store.value().load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), saved);
    // A file holding a world is adopted by its first save, not by open: a
    // start-up that failed to read it would have left it as it was.
    EXPECT_EQ(database_bytes(path).main, before);
    // Saving the loaded world back is what raises user_version to 1.
    ASSERT_TRUE(store.value().save(loaded.value()));
    EXPECT_EQ(single_integer(raw_connection(path), "PRAGMA user_version"), 1);
}

// A world saved through a file: URI is read back through the plain path. Tick 77 coming back shows
// both names reach the same file and the query part did not become part of the file name.
TEST(StoreOpen, AcceptsFileUriNames) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    World saved = starting_world();
    saved.tick = 77;
    {
        auto store = Store::open("file:" + path + "?cache=private");
        ASSERT_TRUE(store) << store.error();
        ASSERT_TRUE(store.value().save(saved));
    }
    auto store = Store::open(path);
    ASSERT_TRUE(store);
    auto loaded = store.value().load();
    ASSERT_TRUE(loaded) << loaded.error();
    // The literal is unsigned because tick is.
    EXPECT_EQ(loaded.value().tick, 77u);
}

}  // namespace
}  // namespace vantorr
