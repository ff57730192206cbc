// The SQLite layer's own promises: integer conversions at their exact edges,
// and a transaction that never stays open after a failure.

#include <gtest/gtest.h>

#include <limits>

#include "sqlite.hpp"

namespace vantorr::sqlite {
namespace {

// Both converters are checked exactly at their edges, and the error text must name the value and
// the column label passed in, here "t.c".
TEST(SqliteIntegers, ConvertExactlyInsideTheRangeAndNameTheColumnOutside) {
    constexpr u64 kMax = static_cast<u64>(std::numeric_limits<i64>::max());
    const struct {
        u64 value;
        bool fits;
    } signed_cases[] = {{0, true}, {kMax, true}, {kMax + 1, false}, {std::numeric_limits<u64>::max(), false}};
    for (const auto& row : signed_cases) {
        auto converted = to_sqlite_integer(row.value, "t.c");
        ASSERT_EQ(converted.ok(), row.fits) << row.value;
        if (row.fits) {
            EXPECT_EQ(static_cast<u64>(converted.value()), row.value);
        } else {
            EXPECT_EQ(converted.error(), "integer " + std::to_string(row.value) + " out of range for SQLite at t.c");
        }
    }

    const struct {
        i64 value;
        bool fits;
    } unsigned_cases[] = {{-1, false}, {0, true}, {4294967295, true}, {4294967296, false}};
    for (const auto& row : unsigned_cases) {
        auto converted = to_u32(row.value, "t.c");
        ASSERT_EQ(converted.ok(), row.fits) << row.value;
        if (row.fits) {
            EXPECT_EQ(converted.value(), static_cast<u32>(row.value));
        } else {
            EXPECT_EQ(converted.error(),
                      "integer " + std::to_string(row.value) + " out of range for an unsigned 32-bit integer at t.c");
        }
    }
}

// EXPECT rather than ASSERT, because a gtest fatal assertion can only be used in a function
// returning void; count(*) always returns exactly one row.
i64 count_rows(const Connection& connection) {
    auto count = Statement::prepare(connection, "SELECT count(*) FROM child");
    EXPECT_TRUE(count);
    EXPECT_TRUE(count.value().step());
    return count.value().column_integer(0);
}

// A child row whose parent is checked only at COMMIT, so COMMIT itself fails.
Connection database_with_deferred_check() {
    auto connection = Connection::open(":memory:");
    EXPECT_TRUE(connection) << connection.error();
    EXPECT_TRUE(connection.value().execute(
        "PRAGMA foreign_keys = ON;"
        "CREATE TABLE parent(id INTEGER PRIMARY KEY);"
        "CREATE TABLE child(id INTEGER PRIMARY KEY, parent INTEGER "
        "REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED);"));
    return std::move(connection).value();
}

// Three transactions in turn: a commit that succeeds, a transaction dropped without commit, and a
// COMMIT refused by the deferred check; only the first leaves a row.
TEST(SqliteTransaction, CommitsOnlyWhenAskedAndNeverStaysOpenAfterAFailure) {
    auto connection = database_with_deferred_check();
    {
        auto transaction = Transaction::begin(connection);
        ASSERT_TRUE(transaction);
        ASSERT_TRUE(connection.execute("INSERT INTO parent VALUES (1); INSERT INTO child VALUES (1, 1);"));
        ASSERT_TRUE(transaction.value().commit());
    }
    EXPECT_EQ(count_rows(connection), 1);

    {
        auto transaction = Transaction::begin(connection);
        ASSERT_TRUE(transaction);
        ASSERT_TRUE(connection.execute("INSERT INTO child VALUES (2, 1);"));
        // dropped without commit: an early return in the middle of a save
    }
    // Leaving the scope without commit must roll back, so child 2 is gone and the count stays at
    // 1.
    EXPECT_FALSE(connection.in_transaction());
    EXPECT_EQ(count_rows(connection), 1);

    {
        auto transaction = Transaction::begin(connection);
        ASSERT_TRUE(transaction);
        // Parent 99 does not exist, but the deferred check lets the insert through and fails only
        // at commit.
        ASSERT_TRUE(connection.execute("INSERT INTO child VALUES (3, 99);"));
        EXPECT_EQ(transaction.value().commit(), Status(fail("FOREIGN KEY constraint failed")));
        EXPECT_TRUE(connection.in_transaction()) << "SQLite keeps a transaction open after a failed COMMIT";
    }
    // The transaction's own destruction must end what SQLite left open, discarding child 3.
    EXPECT_FALSE(connection.in_transaction());
    EXPECT_EQ(count_rows(connection), 1);
}

TEST(SqliteStatement, ReportsSqlitesMessageForBadSqlAndFailedSteps) {
    auto connection = database_with_deferred_check();
    auto missing = Statement::prepare(connection, "SELECT * FROM nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "no such table: nowhere");

    // Parent 1 is inserted first so that binding 1 below hits the primary key.
    ASSERT_TRUE(connection.execute("INSERT INTO parent VALUES (1);"));
    auto insert = Statement::prepare(connection, "INSERT INTO parent VALUES (?1)");
    ASSERT_TRUE(insert);
    ASSERT_TRUE(insert.value().bind(1, i64{1}));
    EXPECT_EQ(insert.value().run(), Status(fail("UNIQUE constraint failed: parent.id")));
    // After a reset the same statement takes new values.
    ASSERT_TRUE(insert.value().reset());
    ASSERT_TRUE(insert.value().bind(1, i64{2}));
    EXPECT_TRUE(insert.value().run());
}

}  // namespace
}  // namespace vantorr::sqlite
