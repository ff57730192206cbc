#pragma once
// The collector behind POST /api/collect (kCollectPath), on when vantorr-web is started
// with --collect-analytics: it takes the console page's usage batches, checks
// the project and its key, and files the events in "analytics.sqlite" in the
// data directory, beside the save and never in it. A batch is stored whole
// or not at all; a bad one gets a 4xx with one line of text.
//
// Runs after the request policy has passed the request (same origin, the
// session cookie, a text/plain body within the size limit); knows nothing of
// sockets or of the HTTP library. Safe to call from several threads.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "analytics_store.hpp"
#include "api_endpoints.hpp"
#include "result.hpp"

namespace vantorr::web {

// The name the page gives its project (the product's identifier).
inline constexpr std::string_view kAnalyticsProjectName = "vantorr";

// Fails with "--collect-analytics needs a console page built with an
// analytics key and endpoint (VANTORR_ANALYTICS_KEY,
// VANTORR_ANALYTICS_ENDPOINT)." when the served page has no key: it sends
// nothing, so there would be nothing to collect.
Status check_page_reports_usage(std::string_view page_project_key);

using UnixClock = std::function<UnixMillis()>;
UnixMillis system_unix_millis();

class AnalyticsCollector {
public:
    // `project_key` is the key the served page was built with (see
    // check_page_reports_usage); the database is opened or created in
    // `data_directory`, which must exist.
    [[nodiscard]] static Result<std::unique_ptr<AnalyticsCollector>> open(const std::filesystem::path& data_directory,
                                                                          std::string project_key,
                                                                          RetentionLimits limits = {},
                                                                          UnixClock clock = system_unix_millis);

    // The answer to one posted batch: 200 {"accepted": N}, N the events
    // stored (a repeat of one already stored is not); 400 for a batch
    // that is not one, 403 for another project or key, 503 when the database
    // fails (the page retries later).
    HttpAnswer collect(std::string_view body);

private:
    AnalyticsCollector(AnalyticsStore store, std::string project_key, UnixClock clock)
        : store_(std::move(store)), project_key_(std::move(project_key)), clock_(std::move(clock)) {}

    std::mutex mutex_;  // guards store_
    AnalyticsStore store_;
    const std::string project_key_;
    const UnixClock clock_;
};

// The collector as vantorr-web starts it: on a database that cannot be used
// (damaged, a link, not a file), the game runs on without collecting, and
// `notice` says so in one line ("Usage collection is off: ...").
struct CollectorAtStart {
    std::function<HttpAnswer(std::string_view body)> collect;  // empty: not collecting
    std::string notice;
};
CollectorAtStart open_collector_at_start(const std::filesystem::path& data_directory, std::string project_key);

}  // namespace vantorr::web
