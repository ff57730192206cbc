/*
 * Tests AnalyticsCollector against a real SQLite file in a temporary directory. The fixture opens
 * a collector with a fixed clock. stored_count reads the usage_events table through a second
 * connection, so each test checks both the HTTP answer and what was actually stored. Other tests
 * cover opening without a page key, opening in a missing directory, and open_collector_at_start
 * turning collection off (with a notice) when the database file is damaged or is a link.
 */
#include "analytics_collector.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "analytics_test_batches.hpp"
#include "temp_directory.hpp"

namespace vantorr::web {
namespace {

using vantorr::test_support::TempDirectory;
using nlohmann::json;
using testing::kTestProjectKey;
using testing::usage_batch;
using testing::usage_event;

// Opens its own connection each time, so it counts only rows the collector has written to the
// file.
std::int64_t stored_count(const std::filesystem::path& file) {
    auto connection = sqlite::Connection::open(file.string());
    auto count = sqlite::Statement::prepare(connection.value(), "SELECT count(*) FROM usage_events");
    EXPECT_TRUE(count.value().step().value());
    return count.value().column_integer(0);
}

class AnalyticsCollectorTest : public ::testing::Test {
protected:
    TempDirectory directory;
    // Members are initialised in declaration order, so the directory exists before open_collector
    // uses it.
    std::unique_ptr<AnalyticsCollector> collector = open_collector();
    std::filesystem::path database = directory.path() / "analytics.sqlite";

    std::unique_ptr<AnalyticsCollector> open_collector() {
        // The clock always returns 1000, so stored times do not depend on when the test runs.
        auto opened = AnalyticsCollector::open(directory.path(), kTestProjectKey, {}, [] { return UnixMillis{1000}; });
        EXPECT_TRUE(opened) << opened.error();
        return std::move(opened).value();
    }
};

TEST_F(AnalyticsCollectorTest, StoresABatchBesideTheSaveAndSaysHowManyEvents) {
    const auto answer = collector->collect(usage_batch({usage_event("e-1"), usage_event("e-2")}).dump());
    EXPECT_EQ(answer, (HttpAnswer{200, R"({"accepted":2})"}));
    EXPECT_EQ(stored_count(database), 2);
    // Only the analytics database is created; no file named for the save appears beside it.
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "world.sqlite"));
}

TEST_F(AnalyticsCollectorTest, AcceptedCountsTheEventsStoredNotTheRepeats) {
    const auto first = usage_batch({usage_event("e-1"), usage_event("e-2")}).dump();
    EXPECT_EQ(collector->collect(first), (HttpAnswer{200, R"({"accepted":2})"}));
    // Sending the same batch again stores nothing, so the answer counts only new events: 0 here.
    EXPECT_EQ(collector->collect(first), (HttpAnswer{200, R"({"accepted":0})"}));
    // e-2 is already stored and e-3 is new, giving 1 accepted and 3 rows in all.
    EXPECT_EQ(collector->collect(usage_batch({usage_event("e-2"), usage_event("e-3")}).dump()),
              (HttpAnswer{200, R"({"accepted":1})"}));
    EXPECT_EQ(stored_count(database), 3);
}

TEST_F(AnalyticsCollectorTest, RefusesWhatIsNotOurProjectsBatchAndStoresNothingOfIt) {
    auto other_project = usage_batch({usage_event("e-1")});
    other_project["projectKey"] = "elsewhere";
    auto half_bad = usage_batch({usage_event("e-1"), usage_event("e-2")});
    // The first event of this batch is valid, yet the count below stays 0, so one bad event keeps
    // the whole batch out.
    half_bad["events"][1].erase("timestamp");
    struct Case {
        std::string body;
        HttpAnswer answer;
    };
    // Malformed batches get 400; a batch for another project, or one whose key is not the test
    // project's (including an empty key), gets 403.
    const Case cases[] = {
        {"not json", {400, R"({"error":"Analytics batch is not valid JSON."})"}},
        {half_bad.dump(), {400, R"({"error":"Event 2: \"timestamp\" is missing."})"}},
        {other_project.dump(), {403, R"({"error":"Analytics batch is for another project."})"}},
        {usage_batch({usage_event("e-1")}, "vtpub_" + std::string(48, 'b')).dump(),
         {403, R"({"error":"Analytics key not recognised."})"}},
        {usage_batch({usage_event("e-1")}, "").dump(), {403, R"({"error":"Analytics key not recognised."})"}},
    };
    // Every case runs on the same collector before the count, so none of them may leave a row
    // behind.
    for (const auto& c : cases) EXPECT_EQ(collector->collect(c.body), c.answer) << c.body;
    EXPECT_EQ(stored_count(database), 0);
}

TEST(AnalyticsCollector, DoesNotStartWithoutAPageKey) {
    TempDirectory directory;
    const auto opened = AnalyticsCollector::open(directory.path(), "");
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(),
              "--collect-analytics needs a console page built with an analytics key and endpoint "
              "(VANTORR_ANALYTICS_KEY, VANTORR_ANALYTICS_ENDPOINT).");
    // The refusal comes before anything is written, leaving the directory empty.
    EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(AnalyticsCollector, SaysWhyTheDatabaseCannotBeOpened) {
    TempDirectory directory;
    const auto opened = AnalyticsCollector::open(directory.path() / "missing", kTestProjectKey);
    ASSERT_FALSE(opened);
    // The message adds SQLite's own reason after a fixed prefix.
    EXPECT_EQ(opened.error(), "Cannot open the analytics database: unable to open database file");
}

TEST(AnalyticsCollector, ADatabaseItCannotUseTurnsCollectingOffNotTheGame) {
    TempDirectory directory;
    const auto database = directory.path() / "analytics.sqlite";
    {
        std::ofstream damaged(database);
        damaged << "this is not a database, and it is longer than a SQLite header would be..........";
    }
    const auto damaged = open_collector_at_start(directory.path(), kTestProjectKey);
    // A collector that cannot open its database is returned as an empty collect function with a
    // notice, rather than as an error.
    EXPECT_FALSE(damaged.collect);
    EXPECT_EQ(damaged.notice, "Usage collection is off: Cannot open the analytics database: file is not a database");

    std::filesystem::remove(database);
    // The link points at a file that does not exist yet; the check below shows that opening
    // neither followed the link nor created its target.
    std::filesystem::create_symlink(directory.path() / "world.sqlite", database);
    const auto linked = open_collector_at_start(directory.path(), kTestProjectKey);
    EXPECT_FALSE(linked.collect);
    EXPECT_EQ(linked.notice,
              "Usage collection is off: Cannot open the analytics database: analytics.sqlite is a link, which the "
              "collector does not follow.");
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "world.sqlite"));

    std::filesystem::remove(database);
    // With the file removed, a fresh database is created, the notice is empty and a batch is
    // stored.
    const auto working = open_collector_at_start(directory.path(), kTestProjectKey);
    ASSERT_TRUE(working.collect) << working.notice;
    EXPECT_EQ(working.notice, "");
    EXPECT_EQ(working.collect(usage_batch({usage_event("e-1")}).dump()).status, 200);
}

}  // namespace
}  // namespace vantorr::web
