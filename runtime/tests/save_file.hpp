#pragma once
// A second connection to a save file, for looking at what the runtime wrote
// and for making the file refuse writes.
//
// Refusing writes: the tests run as root, which file permissions do not
// stop, and a competing writer would make each save wait out the store's
// 3-second busy timeout in real time. A trigger that aborts every write of
// the snapshot makes the store's own statement fail at once, down the same
// path (failed statement, rollback, the database's text) as a read-only file.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "model.hpp"

namespace vantorr::testing {

inline constexpr const char* kRefusedWriteText = "attempt to write a readonly database";

class SaveFile {
public:
    explicit SaveFile(const std::filesystem::path& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::string text = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path.string() + ": " + text);
        }
        sqlite3_busy_timeout(db_, 3000);
    }
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;
    ~SaveFile() { sqlite3_close(db_); }

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string text = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + text);
        }
    }

    std::vector<long long> integers(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        }
        std::vector<long long> values;
        while (sqlite3_step(statement) == SQLITE_ROW) values.push_back(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        return values;
    }

    std::vector<long long> snapshot_ticks() { return integers("SELECT tick FROM world_snapshot"); }

    // From now on every save of the snapshot is logged with its tick.
    void record_saves() {
        exec("CREATE TABLE save_log(tick INTEGER);"
             "CREATE TRIGGER log_save AFTER UPDATE ON world_snapshot BEGIN "
             "INSERT INTO save_log VALUES (new.tick); END;");
    }
    std::vector<long long> saves() { return integers("SELECT tick FROM save_log ORDER BY rowid"); }
    void forget_saves() { exec("DELETE FROM save_log"); }

    void refuse_writes() {
        exec(std::string("CREATE TRIGGER refuse_update BEFORE UPDATE ON world_snapshot BEGIN "
                         "SELECT RAISE(ABORT, '") +
             kRefusedWriteText + "'); END;");
    }
    void allow_writes() { exec("DROP TRIGGER refuse_update"); }

private:
    sqlite3* db_ = nullptr;
};

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantorr::testing
