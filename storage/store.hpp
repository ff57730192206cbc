#pragma once
// The save database "world.sqlite": one row holding the whole world as JSON,
// plus flat copies of the event log and the incident reports for inspection
// with ordinary database tools. Every failure is one line of text.
//
// Not thread-safe: the owner (the runtime) serialises every call.

#include <string>
#include <utility>

#include "model.hpp"
#include "result.hpp"
#include "sqlite.hpp"

namespace vantorr {

class Store {
public:
    // Opens or creates the file (a path or a "file:" URI), applies the
    // connection settings and the schema. A file whose user_version is above
    // 1 fails with "This save was created by a newer version of Vantorr."
    // and is left untouched.
    [[nodiscard]] static Result<Store> open(const std::string& path);

    // The saved world, or the starting world when none is saved. Never writes.
    [[nodiscard]] Result<World> load() const;

    // Replaces the stored world in one transaction; on failure the previous
    // save is intact and the text is SQLite's (or the conversion's) message.
    [[nodiscard]] Status save(const World& world);

private:
    explicit Store(sqlite::Connection connection) : connection_(std::move(connection)) {}
    sqlite::Connection connection_;
};

}  // namespace vantorr
