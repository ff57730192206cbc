/*
 * Connects the batch reader to the analytics store. open refuses a page without a key and opens
 * the database. collect checks a body, its project and its key before storing under the lock, and
 * open_collector_at_start turns a failed open into a notice.
 */
#include "analytics_collector.hpp"

#include <chrono>
#include <nlohmann/json.hpp>

#include "request_policy.hpp"

namespace vantorr::web {
namespace {

HttpAnswer refuse(int status, std::string_view text) { return HttpAnswer{status, error_body(text)}; }

}  // namespace

Status check_page_reports_usage(std::string_view page_project_key) {
    if (!page_project_key.empty()) return {};
    return fail("--collect-analytics needs a console page built with an analytics key and endpoint "
                "(VANTORR_ANALYTICS_KEY, VANTORR_ANALYTICS_ENDPOINT).");
}

UnixMillis system_unix_millis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Result<std::unique_ptr<AnalyticsCollector>> AnalyticsCollector::open(const std::filesystem::path& data_directory,
                                                                     std::string project_key, RetentionLimits limits,
                                                                     UnixClock clock) {
    // The key is checked first, so a page with no key never creates the database file.
    if (auto reports = check_page_reports_usage(project_key); !reports) return fail(reports.error());
    auto store = AnalyticsStore::open(data_directory / kAnalyticsFileName, limits);
    if (!store) return fail("Cannot open the analytics database: " + store.error());
    return std::unique_ptr<AnalyticsCollector>(
        new AnalyticsCollector(std::move(store).value(), std::move(project_key), std::move(clock)));
}

// Parsing and both checks run before the lock, so a bad or foreign batch never waits on the
// database; only the store call is serialised.
HttpAnswer AnalyticsCollector::collect(std::string_view body) {
    auto batch = read_usage_batch(body);
    if (!batch) return refuse(400, batch.error());
    if (batch.value().project_key_name != kAnalyticsProjectName) {
        return refuse(403, "Analytics batch is for another project.");
    }
    if (!constant_time_equal(batch.value().key, project_key_)) return refuse(403, "Analytics key not recognised.");

    const std::lock_guard lock(mutex_);
    // The receive time is read once per batch, under the lock, and stamps each of the batch's
    // events.
    const auto stored = store_.add(batch.value().events, clock_());
    if (!stored) return refuse(503, "Analytics could not be stored: " + stored.error());
    // For 5 events of which 2 were stored before, the answer is {"accepted":3}.
    return HttpAnswer{200, nlohmann::json{{"accepted", stored.value()}}.dump()};
}

CollectorAtStart open_collector_at_start(const std::filesystem::path& data_directory, std::string project_key) {
    auto opened = AnalyticsCollector::open(data_directory, std::move(project_key));
    if (!opened) return CollectorAtStart{{}, "Usage collection is off: " + opened.error()};
    // The collector is moved into a shared_ptr because std::function needs a copyable callable;
    // each copy of the function keeps the collector alive.
    std::shared_ptr<AnalyticsCollector> collector = std::move(opened).value();
    return CollectorAtStart{[collector](std::string_view body) { return collector->collect(body); }, {}};
}

}  // namespace vantorr::web
