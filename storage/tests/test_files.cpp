/*
 * Test helpers that act on real files: choosing a scratch directory, reading a file's bytes, and
 * capturing a database together with its -wal file for exact comparison. They also open plain
 * SQLite connections, run raw SQL, plant state_json past its CHECK, and open a store that must
 * succeed. Each failure throws std::runtime_error, so the calling test stops at once with the
 * message.
 */
#include "test_files.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vantorr::testing {

std::filesystem::path memory_directory() {
    std::error_code error;
    // This overload of is_directory reports errors through the error_code instead of throwing, and
    // any error falls back to the temporary directory.
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::optional<std::string> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Any file that cannot be opened, a missing one included, gives nullopt, so an absent WAL is
    // told apart from an empty one.
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The WAL is the file named path plus "-wal", as SQLite names it.
DatabaseBytes database_bytes(const std::string& path) { return {read_bytes(path), read_bytes(path + "-wal")}; }

std::ostream& operator<<(std::ostream& out, const DatabaseBytes& bytes) {
    const auto size = [](const std::optional<std::string>& content) {
        return content ? std::to_string(content->size()) + " bytes" : std::string("absent");
    };
    return out << "{main: " << size(bytes.main) << ", wal: " << size(bytes.wal) << "}";
}

sqlite::Connection raw_connection(const std::string& path) {
    auto connection = sqlite::Connection::open(path);
    if (!connection) throw std::runtime_error("cannot open " + path + ": " + connection.error());
    return std::move(connection).value();
}

void execute_raw(const std::string& path, sqlite::Sql batch) {
    auto connection = raw_connection(path);
    auto status = connection.execute(batch);
    if (!status) throw std::runtime_error("raw SQL failed: " + status.error());
}

void plant_state_json(const std::string& path, const std::string& text) {
    auto connection = raw_connection(path);
    // ignore_check_constraints applies to this connection only, so the bypass ends when the
    // connection closes on return.
    if (!connection.execute("PRAGMA ignore_check_constraints = ON;")) throw std::runtime_error("pragma failed");
    auto update = sqlite::Statement::prepare(connection, "UPDATE world_snapshot SET state_json = ?1 WHERE id = 1");
    if (!update || !update.value().bind(1, text) || !update.value().run()) {
        throw std::runtime_error("planting state_json failed: " + connection.error_message());
    }
}

// Unwraps the result, or throws with the store's own message.
Store open_store(const std::string& path) {
    auto store = Store::open(path);
    if (!store) throw std::runtime_error(store.error());
    return std::move(store).value();
}

}  // namespace vantorr::testing
