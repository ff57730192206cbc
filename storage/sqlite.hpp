#pragma once
// A thin, owning layer over the SQLite C API: a connection, a prepared
// statement and a transaction that rolls back unless committed. Every failure
// is one line of text: SQLite's own message, or a conversion message when a
// model integer does not fit SQLite's signed 64-bit integers.
//
// Statement text is always a literal of the program (`Sql` only accepts
// string literals); data reaches SQLite only as bound parameters.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "model.hpp"
#include "result.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace vantorr::sqlite {

// SQL text known when the program is built. The consteval constructor makes
// a statement assembled from runtime data a compile error.
class Sql {
public:
    template <std::size_t N>
    consteval Sql(const char (&text)[N]) : text_(text) {}
    const char* c_str() const { return text_; }

private:
    const char* text_;
};

// The model counts with unsigned 64-bit integers, SQLite stores signed ones.
// A value above INT64_MAX fails ("integer 18446744073709551615 out of range
// for SQLite at security_events.id") rather than wrapping to a negative number.
[[nodiscard]] Result<i64> to_sqlite_integer(u64 value, std::string_view column);

// A stored integer read back as an unsigned 32-bit value; negative values and
// values above 4294967295 fail with a text naming `column`.
[[nodiscard]] Result<u32> to_u32(i64 value, std::string_view column);

// The open modes the save store needs: read-write, created when missing,
// "file:" URIs accepted, and no per-connection mutex (the owner serialises use).
int default_open_flags();

class Connection {
public:
    [[nodiscard]] static Result<Connection> open(const std::string& path, int flags = default_open_flags());

    // How long a statement waits for a lock held by another connection.
    [[nodiscard]] Status set_busy_timeout(std::chrono::milliseconds timeout);

    // Runs a batch of parameterless statements, discarding any rows.
    [[nodiscard]] Status execute(Sql batch);

    // True between BEGIN and COMMIT/ROLLBACK (SQLite's autocommit is off).
    bool in_transaction() const;

    // SQLite's message for the most recent failure on this connection.
    std::string error_message() const;

    sqlite3* handle() const { return db_.get(); }

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    explicit Connection(sqlite3* db) : db_(db) {}
    std::unique_ptr<sqlite3, Close> db_;
};

// What a column of the current row holds.
enum class ColumnType { Integer, Float, Text, Blob, Null };

class Statement {
public:
    [[nodiscard]] static Result<Statement> prepare(const Connection& connection, Sql sql);

    // Parameter indexes start at 1, as in the SQL text's ?1, ?2, ...
    [[nodiscard]] Status bind(int index, i64 value);
    // Converts with to_sqlite_integer; `column` names the value in the failure.
    [[nodiscard]] Status bind(int index, u64 value, std::string_view column);
    // SQLite keeps its own copy, so `text` may go away after the call.
    [[nodiscard]] Status bind(int index, std::string_view text);

    // Advances: true when a row is ready, false when the statement is done.
    [[nodiscard]] Result<bool> step();
    // Steps a statement that returns no rows to completion.
    [[nodiscard]] Status run();
    // Makes the statement ready to run again with new bindings.
    [[nodiscard]] Status reset();

    ColumnType column_type(int column) const;
    i64 column_integer(int column) const;
    std::string column_text(int column) const;

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    Statement(sqlite3_stmt* statement, sqlite3* db) : statement_(statement), db_(db) {}
    Status failure() const;

    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
    sqlite3* db_;
};

// "BEGIN DEFERRED" on creation; "ROLLBACK" on destruction unless commit()
// succeeded. A failed COMMIT leaves the transaction open, so it is rolled
// back as well: the database then holds exactly what it held before BEGIN.
class Transaction {
public:
    [[nodiscard]] static Result<Transaction> begin(Connection& connection);
    [[nodiscard]] Status commit();

    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    ~Transaction();

private:
    explicit Transaction(Connection& connection) : connection_(&connection) {}
    Connection* connection_;  // null once committed or moved from
};

}  // namespace vantorr::sqlite
