#pragma once
// The collector's own database, "analytics.sqlite" beside the save (never in
// it): one row per usage event, each batch added in one transaction, and a
// retention limit applied in that same transaction, so the file stays
// bounded however long the server runs.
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
// longer ago than `max_age`.
struct RetentionLimits {
    std::size_t max_events = 20'000;
    std::chrono::milliseconds max_age = std::chrono::days(90);
};

// Milliseconds since the Unix epoch.
using UnixMillis = std::int64_t;

class AnalyticsStore {
public:
    // Opens or creates the file and applies the schema. A file whose
    // user_version is above 1 fails with "The analytics database was created
    // by a newer version of Vantorr." and is left untouched.
    [[nodiscard]] static Result<AnalyticsStore> open(const std::filesystem::path& file, RetentionLimits limits = {});

    // Adds the events, received at `now`, and trims what the limits no longer
    // allow; all in one transaction: on failure the database is as it was.
    // An event whose id is already stored (a batch delivered twice) is skipped.
    [[nodiscard]] Status add(const std::vector<CollectedEvent>& events, UnixMillis now);

private:
    AnalyticsStore(sqlite::Connection connection, RetentionLimits limits)
        : connection_(std::move(connection)), limits_(limits) {}

    sqlite::Connection connection_;
    RetentionLimits limits_;
};

}  // namespace vantorr::web
