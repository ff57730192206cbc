#pragma once
// Real files for the store's tests: a private temporary directory, the bytes
// of a database as it sits on disk, and raw SQL for arranging damaged saves.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "sqlite.hpp"
#include "store.hpp"
#include "temp_directory.hpp"

namespace vantorr::testing {

using TempDir = test_support::TempDirectory;

// A store that must open; a test that cannot open one has nothing to test.
Store open_store(const std::string& path);

// Memory-backed storage ("/dev/shm") when the system has it, else the
// temporary directory: for tests about process crashes, where the page cache
// is what survives anyway and waiting for the disk only costs time.
std::filesystem::path memory_directory();

// The whole content of a file, or nullopt when it does not exist.
std::optional<std::string> read_bytes(const std::filesystem::path& path);

// The bytes of a database file and of its write-ahead log: together they are
// everything a later reader of the save would see.
struct DatabaseBytes {
    std::optional<std::string> main;
    std::optional<std::string> wal;
    bool operator==(const DatabaseBytes&) const = default;
};
DatabaseBytes database_bytes(const std::string& path);


// Short form for assertion failures: sizes, never the megabytes themselves.
std::ostream& operator<<(std::ostream& out, const DatabaseBytes& bytes);

// A plain connection to `path`, with no settings of the store's own; a test
// fails at once if it cannot be opened.
sqlite::Connection raw_connection(const std::string& path);

// Runs constant SQL on its own connection and closes it again.
void execute_raw(const std::string& path, sqlite::Sql batch);

// Replaces the saved row's state_json with `text`, bypassing the CHECK
// constraint, so that a test can plant JSON the program would never write.
void plant_state_json(const std::string& path, const std::string& text);

}  // namespace vantorr::testing
