#pragma once
// The collector's own database, "analytics.sqlite" beside the save (never in
// it): one row per usage event, each batch added in one transaction, and the
// retention limits applied in that same transaction, so the file stays
// bounded, in events and in bytes, however long the server runs. The file is
// never reached through a link: a link planted in its place could point the
// collector at the save.
//
// Not thread-safe: the owner (the collector) serialises every call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "analytics_batch.hpp"
#include "result.hpp"
#include "sqlite.hpp"

namespace vantorr::web {

inline constexpr std::string_view kAnalyticsFileName = "analytics.sqlite";

// What the database keeps: the newest `max_events` events, none received
// longer ago than `max_age`, and no more than `max_bytes` of them (the pages
// they take in the file), the oldest dropped first.
struct RetentionLimits {
    std::size_t max_events = 20'000;
    std::chrono::milliseconds max_age = std::chrono::days(90);
    std::size_t max_bytes = std::size_t{32} << 20;  // 32 MB
};

// Milliseconds since the Unix epoch.
using UnixMillis = std::int64_t;

class AnalyticsStore {
public:
    // Opens or creates the file and applies the schema. A file whose
    // user_version is above 1 fails with "The analytics database was created
    // by a newer version of Vantorr." and is left untouched. The file, or one
    // of SQLite's files beside it, that is a link fails with
    // "<name> is a link, which the collector does not follow."; one that is
    // not a regular file with "<name> is not a regular file.".
    [[nodiscard]] static Result<AnalyticsStore> open(const std::filesystem::path& file, RetentionLimits limits = {});

    // Adds the events, received at `now`, and trims what the limits no longer
    // allow; all in one transaction: on failure the database is as it was.
    // An event whose id is already stored (a batch delivered twice) is
    // skipped. Returns how many events were stored.
    [[nodiscard]] Result<std::size_t> add(const std::vector<CollectedEvent>& events, UnixMillis now);

private:
    AnalyticsStore(sqlite::Connection connection, RetentionLimits limits)
        : connection_(std::move(connection)), limits_(limits) {}

    sqlite::Connection connection_;
    RetentionLimits limits_;
};

}  // namespace vantorr::web
