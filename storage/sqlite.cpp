/*
 * Wraps the SQLite C API in owning types and converts SQLite's result codes into Status and Result
 * values. Connection owns the sqlite3 handle, and Statement owns a prepared statement and keeps
 * the raw handle only to read error messages. Transaction holds a pointer to its Connection and
 * rolls back in its destructor unless commit cleared that pointer. Statements and Transactions use
 * their connection's handle through raw pointers, so the Connection must outlive them. The
 * conversion helpers guard the border between the model's unsigned integers and SQLite's signed
 * 64-bit integers.
 */
#include "sqlite.hpp"

#include <sqlite3.h>

#include <limits>
#include <utility>

namespace vantorr::sqlite {

Result<i64> to_sqlite_integer(u64 value, std::string_view column) {
    // INT64_MAX itself converts, and any value one above it fails with the column named.
    if (value > static_cast<u64>(std::numeric_limits<i64>::max())) {
        return fail("integer " + std::to_string(value) + " out of range for SQLite at " + std::string(column));
    }
    return static_cast<i64>(value);
}

Result<u32> to_u32(i64 value, std::string_view column) {
    // Accepts exactly 0 to 4294967295; a value of -1 or 4294967296 fails.
    if (value < 0 || value > static_cast<i64>(std::numeric_limits<u32>::max())) {
        return fail("integer " + std::to_string(value) + " out of range for an unsigned 32-bit integer at " +
                    std::string(column));
    }
    return static_cast<u32>(value);
}

int default_open_flags() {
    return SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
}

// ---- Connection -------------------------------------------------------------

void Connection::Close::operator()(sqlite3* db) const {
    // close_v2 defers the close if a statement is somehow still alive instead
    // of failing; every Statement finalizes itself, so this is only a backstop.
    sqlite3_close_v2(db);
}

Result<Connection> Connection::open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // SQLite allocates a handle even when opening fails, to carry the message.
    Connection connection(db);
    if (code != SQLITE_OK) {
        // A null handle means SQLite could not allocate one, so the message comes from the result
        // code alone.
        if (db == nullptr) return fail(sqlite3_errstr(code));
        return fail(connection.error_message());
    }
    return connection;
}

Status Connection::set_busy_timeout(std::chrono::milliseconds timeout) {
    if (sqlite3_busy_timeout(db_.get(), static_cast<int>(timeout.count())) != SQLITE_OK) {
        return fail(error_message());
    }
    return {};
}

Status Connection::execute(Sql batch) {
    char* message = nullptr;
    // A null callback makes sqlite3_exec discard any rows. The message SQLite allocates is copied
    // before sqlite3_free releases it.
    if (sqlite3_exec(db_.get(), batch.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : error_message();
        sqlite3_free(message);
        return fail(std::move(text));
    }
    return {};
}

// SQLite turns autocommit off between BEGIN and the end of the transaction, so a value of 0 means
// a transaction is open.
bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

std::string Connection::error_message() const { return sqlite3_errmsg(db_.get()); }

// ---- Statement --------------------------------------------------------------

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Result<Statement> Statement::prepare(const Connection& connection, Sql sql) {
    sqlite3_stmt* statement = nullptr;
    // A length of -1 makes SQLite read up to the terminating NUL, which every Sql literal has.
    // sqlite3_finalize also accepts the null statement that a failed prepare leaves.
    if (sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return fail(connection.error_message());
    }
    return Statement(statement, connection.handle());
}

Status Statement::failure() const { return fail(sqlite3_errmsg(db_)); }

Status Statement::bind(int index, i64 value) {
    if (sqlite3_bind_int64(statement_.get(), index, value) != SQLITE_OK) return failure();
    return {};
}

Status Statement::bind(int index, u64 value, std::string_view column) {
    auto converted = to_sqlite_integer(value, column);
    if (!converted) return fail(converted.error());
    return bind(index, converted.value());
}

Status Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns.
    if (sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK) {
        return failure();
    }
    return {};
}

Result<bool> Statement::step() {
    // Any code other than ROW or DONE, such as a busy or constraint error, becomes a failure with
    // the connection's message.
    switch (sqlite3_step(statement_.get())) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            return fail(sqlite3_errmsg(db_));
    }
}

Status Statement::run() {
    // Steps on, discarding rows, until the statement is done or a step fails.
    for (;;) {
        auto row = step();
        if (!row) return fail(row.error());
        if (!row.value()) return {};
    }
}

Status Statement::reset() {
    // A failed step is reported by step(); reset() repeats that code, so it is
    // not a new failure here.
    sqlite3_reset(statement_.get());
    // Clearing the bindings sets every parameter to NULL, so a parameter that the next use does
    // not bind cannot keep an old value.
    if (sqlite3_clear_bindings(statement_.get()) != SQLITE_OK) return failure();
    return {};
}

ColumnType Statement::column_type(int column) const {
    switch (sqlite3_column_type(statement_.get(), column)) {
        case SQLITE_INTEGER:
            return ColumnType::Integer;
        case SQLITE_FLOAT:
            return ColumnType::Float;
        case SQLITE_TEXT:
            return ColumnType::Text;
        case SQLITE_BLOB:
            return ColumnType::Blob;
        default:
            // SQLITE_NULL falls here, as would any code not listed above.
            return ColumnType::Null;
    }
}

// SQLite converts other storage classes to an integer, so a caller that needs a stored integer
// checks column_type first.
i64 Statement::column_integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

std::string Statement::column_text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    // A NULL column gives a null pointer and is read as an empty string, the same as empty text.
    if (text == nullptr) return {};
    // The byte count is read after the text, and it keeps any NUL bytes inside the value.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

// ---- Transaction ------------------------------------------------------------

Result<Transaction> Transaction::begin(Connection& connection) {
    // DEFERRED takes no lock until the first read or write inside the transaction.
    if (auto status = connection.execute("BEGIN DEFERRED"); !status) return fail(status.error());
    return Transaction(connection);
}

Status Transaction::commit() {
    if (auto status = connection_->execute("COMMIT"); !status) return status;
    // Clearing the pointer disarms the destructor; when COMMIT fails the pointer stays set, so the
    // destructor rolls back.
    connection_ = nullptr;
    return {};
}

// The moved-from object is left with a null pointer, so only one of the two destructors can roll
// back.
Transaction::Transaction(Transaction&& other) noexcept : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
    // SQLite may already have rolled back by itself (some I/O and full-disk
    // errors do), so only roll back what is still open. A failing ROLLBACK
    // has nothing better to fall back to; the caller reports the first error.
    if (connection_ != nullptr && connection_->in_transaction()) {
        (void)connection_->execute("ROLLBACK");
    }
}

}  // namespace vantorr::sqlite
