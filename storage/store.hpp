#pragma once
// The save database "world.sqlite": one row holding the whole world as JSON,
// plus flat copies of the event log and the incident reports for inspection
// with ordinary database tools. Every failure is one line of text.
//
// Not thread-safe: the owner (the runtime) serialises every call.

#include <optional>
#include <string>
#include <utility>

#include "model.hpp"
#include "result.hpp"
#include "sqlite.hpp"
#include "stored_rows.hpp"

namespace vantorr {

class Store {
public:
    // Opens or creates the file (a path or a "file:" URI), applies the
    // connection settings and the schema. A file whose user_version is above
    // 1 fails with "This save was created by a newer version of Vantorr."
    // and is left untouched. A file that already holds a world is not written
    // until the first save (which then switches it to the write-ahead log and
    // marks its version), so a start-up whose load fails leaves it byte-identical
    // in any journal mode.
    [[nodiscard]] static Result<Store> open(const std::string& path);

    // The saved world, or the starting world when none is saved. Never writes.
    // A world that breaks an invariant of the game (world_check.hpp) fails with
    // "Save could not be read: " and what is wrong, as one line of valid UTF-8.
    [[nodiscard]] Result<World> load() const;

    // Replaces the stored world in one transaction; on failure the previous
    // save is intact and the text is SQLite's (or the conversion's) message.
    // The event and report tables end up holding exactly the world's events
    // and reports, but only the rows that differ from the last save through
    // this store are written: the first save, a save after a failed one and a
    // save after another connection wrote to the file rewrite them whole.
    [[nodiscard]] Status save(const World& world);

    // Writes a consistent copy of the database as this store last committed
    // it into a new file at `path` (an absolute path, never a "file:" URI),
    // through SQLite itself: a plain copy of a database in write-ahead-log
    // mode can miss what is still in the log. Fails with SQLite's text when
    // the file already exists or cannot be written; a copy cut short may
    // leave a partial file, which the caller removes.
    [[nodiscard]] Status write_copy(const std::string& path);

private:
    explicit Store(sqlite::Connection connection) : connection_(std::move(connection)) {}
    // The write-ahead log, the schema and the version mark; once per store.
    [[nodiscard]] Status prepare_file();
    [[nodiscard]] Status save_in_one_transaction(const World& world, const std::string& state_json);
    void forget_side_tables();

    sqlite::Connection connection_;
    bool prepared_ = false;
    // What the side tables hold after this store's last committed save, and
    // SQLite's count of other connections' commits as that save saw it.
    StoredRows<SecurityEvent> events_;
    StoredRows<IncidentReport> reports_;
    std::optional<i64> data_version_;
};

}  // namespace vantorr
