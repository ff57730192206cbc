/*
 * Tests the analytics store against a real SQLite file in a fresh temporary directory. Each test
 * opens the store through the fixture and adds batches of collected events with a received-at time
 * in milliseconds. It then reads the table back over a separate connection to check what stayed.
 * The cases cover the stored columns, skipping repeated ids, all-or-nothing batches, the count,
 * age and byte retention limits, and refusing links, non-files and a database marked with a newer
 * user_version.
 */
#include "analytics_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_test_batches.hpp"
#include "temp_directory.hpp"

namespace vantorr::web {
namespace {

using vantorr::test_support::TempDirectory;

// Every column except the id gets the same fixed value, and the record is usage_event's JSON for
// that id, so rows can only be told apart by id.
CollectedEvent event_with_id(const std::string& id) {
    return CollectedEvent{id, "page_view", "visit-1", "browser-1", "2025-01-02T03:04:05.067Z", "/rack",
                          testing::usage_event(id).dump()};
}

// Keeps the given order, which the tests rely on because stored_ids reads rows back in seq order.
std::vector<CollectedEvent> events_with_ids(std::initializer_list<const char*> ids) {
    std::vector<CollectedEvent> events;
    for (const auto* id : ids) events.push_back(event_with_id(id));
    return events;
}

// The stored ids, oldest first, read on a connection of the test's own.
std::vector<std::string> stored_ids(const std::filesystem::path& file) {
    // Uses EXPECT_TRUE here because gtest's ASSERT macros can only be used in functions that
    // return void.
    auto connection = sqlite::Connection::open(file.string());
    EXPECT_TRUE(connection) << connection.error();
    auto select = sqlite::Statement::prepare(connection.value(), "SELECT id FROM usage_events ORDER BY seq");
    EXPECT_TRUE(select) << select.error();
    std::vector<std::string> ids;
    while (true) {
        auto row = select.value().step();
        EXPECT_TRUE(row) << row.error();
        // Stops on a step error, or when step succeeds with false because no rows are left.
        if (!row || !row.value()) break;
        ids.push_back(select.value().column_text(0));
    }
    return ids;
}

class AnalyticsStoreTest : public ::testing::Test {
protected:
    TempDirectory directory;
    // Each test gets its own empty directory, so the store always starts with no file at this
    // path; the link cases below expect the store's messages to name it analytics.sqlite.
    std::filesystem::path file = directory.path() / kAnalyticsFileName;

    // Passes the limits through unchanged; the retention tests set them, and the other tests get
    // RetentionLimits' defaults.
    AnalyticsStore open(RetentionLimits limits = {}) {
        auto store = AnalyticsStore::open(file, limits);
        EXPECT_TRUE(store) << store.error();
        return std::move(store).value();
    }
};

TEST_F(AnalyticsStoreTest, KeepsEveryFieldAndTheWholeRecord) {
    auto store = open();
    // The received-at time 1000 goes into its own integer column, separate from the page's
    // timestamp text.
    ASSERT_TRUE(store.add(events_with_ids({"e-1", "e-2"}), 1000));
    auto connection = sqlite::Connection::open(file.string());
    auto select = sqlite::Statement::prepare(
        connection.value(),
        "SELECT received_at, id, event, session_id, anonymous_id, timestamp, path, "
        "json_extract(record_json, '$.properties.hostname') FROM usage_events ORDER BY seq LIMIT 1");
    ASSERT_TRUE(select);
    ASSERT_TRUE(select.value().step().value());
    EXPECT_EQ(select.value().column_integer(0), 1000);
    std::vector<std::string> texts;
    // Columns 1 to 6 are the fields split out of the event; column 7 reads the hostname back out
    // of record_json, which shows the whole record is stored alongside them.
    for (int column = 1; column <= 7; ++column) texts.push_back(select.value().column_text(column));
    EXPECT_EQ(texts, (std::vector<std::string>{"e-1", "page_view", "visit-1", "browser-1", "2025-01-02T03:04:05.067Z",
                                               "/rack", "127.0.0.1"}));
}

TEST_F(AnalyticsStoreTest, SkipsAnEventDeliveredTwiceAndCountsOnlyWhatItStored) {
    auto store = open();
    // A fresh store takes both events, so the count returned is 2.
    const auto first = store.add(events_with_ids({"e-1", "e-2"}), 1000);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first.value(), 2u);
    // The same batch again: its first answer was lost, so the page sent it once more.
    const auto again = store.add(events_with_ids({"e-1", "e-2", "e-3"}), 2000);
    ASSERT_TRUE(again) << again.error();
    // Only e-3 is new, so the count is 1; the order e-1, e-2, e-3 shows the repeats were neither
    // added again nor moved.
    EXPECT_EQ(again.value(), 1u);
    EXPECT_EQ(stored_ids(file), (std::vector<std::string>{"e-1", "e-2", "e-3"}));
}

TEST_F(AnalyticsStoreTest, StoresABatchWholeOrNotAtAll) {
    auto store = open();
    ASSERT_TRUE(store.add(events_with_ids({"e-1"}), 1000));
    auto batch = events_with_ids({"e-2", "e-3", "e-4"});
    batch[2].record_json = "not json";  // breaks the table's CHECK on the third insert
    const auto added = store.add(batch, 2000);
    ASSERT_FALSE(added);
    // The error is SQLite's constraint message passed back as it is; e-2 and e-3 were inserted
    // before e-4 failed and are rolled back with it.
    EXPECT_EQ(added.error(), "CHECK constraint failed: json_valid(record_json)");
    EXPECT_EQ(stored_ids(file), (std::vector<std::string>{"e-1"}));
    // And the store still works afterwards.
    ASSERT_TRUE(store.add(events_with_ids({"e-5"}), 3000));
    EXPECT_EQ(stored_ids(file), (std::vector<std::string>{"e-1", "e-5"}));
}

TEST_F(AnalyticsStoreTest, KeepsOnlyTheNewestEventsUpToTheCount) {
    // Five events against a count cap of 3, with an age loose enough not to matter: the two
    // oldest, e-1 and e-2, are expected to go.
    auto store = open({.max_events = 3, .max_age = std::chrono::days(90)});
    ASSERT_TRUE(store.add(events_with_ids({"e-1", "e-2"}), 1000));
    ASSERT_TRUE(store.add(events_with_ids({"e-3", "e-4", "e-5"}), 2000));
    EXPECT_EQ(stored_ids(file), (std::vector<std::string>{"e-3", "e-4", "e-5"}));
}

TEST_F(AnalyticsStoreTest, ForgetsEventsReceivedLongerAgoThanTheAge) {
    const std::chrono::milliseconds day = std::chrono::days(1);
    auto store = open({.max_events = 100, .max_age = day});
    ASSERT_TRUE(store.add(events_with_ids({"old"}), 0));
    ASSERT_TRUE(store.add(events_with_ids({"day-old"}), 1));
    // The age is measured back from the time passed to this add, so with a day of 86,400,000 ms
    // the cutoff falls exactly at received-at 1.
    ASSERT_TRUE(store.add(events_with_ids({"new"}), day.count() + 1));
    // "old" is a millisecond past the age; "day-old" is exactly at it.
    EXPECT_EQ(stored_ids(file), (std::vector<std::string>{"day-old", "new"}));
}

TEST_F(AnalyticsStoreTest, KeepsTheFileWithinItsBytesDroppingTheOldestFirst) {
    // The count and age limits are loose, so only the 256 KiB byte cap can trim: 40 batches of 5
    // events with about 12,000 filler bytes each come to roughly 2.4 MB.
    constexpr std::size_t kCap = 256 * 1024;
    auto store = open({.max_events = 20'000, .max_age = std::chrono::days(90), .max_bytes = kCap});
    // Events near the page's largest, a batch at a time, well past the cap.
    for (int batch = 0; batch < 40; ++batch) {
        std::vector<CollectedEvent> events;
        for (int i = 0; i < 5; ++i) {
            auto event = event_with_id("e-" + std::to_string(batch * 5 + i));
            auto record = testing::usage_event(event.id);
            record["properties"]["filler"] = std::string(12'000, 'f');
            event.record_json = record.dump();
            events.push_back(std::move(event));
        }
        // Received-at rises by one per batch, which keeps seq order and time order the same.
        const auto added = store.add(events, 1000 + batch);
        ASSERT_TRUE(added) << added.error();
    }
    const auto ids = stored_ids(file);
    ASSERT_FALSE(ids.empty());
    EXPECT_LT(ids.size(), 200u);
    EXPECT_EQ(ids.back(), "e-199") << "the newest stay";
    // Trimming strictly by age means n kept rows must be e-(200-n) to e-199; for example, 20 kept
    // rows start at e-180.
    EXPECT_EQ(ids.front(), "e-" + std::to_string(200 - ids.size())) << "the oldest go first, none in between";
    // The file itself: the pages in use, plus what a batch may add before it is trimmed.
    EXPECT_LT(std::filesystem::file_size(file), kCap + 128 * 1024);
}

TEST_F(AnalyticsStoreTest, NeverFollowsALinkOrOpensAnythingButAFile) {
    // A second SQLite database with its own table and user_version 1; its size is recorded so the
    // test can show that no case writes through a planted link into it.
    const auto save = directory.path() / "world.sqlite";
    {
        auto connection = sqlite::Connection::open(save.string());
        ASSERT_TRUE(connection.value().execute("CREATE TABLE world_snapshot(x); PRAGMA user_version = 1;"));
    }
    const auto save_size = std::filesystem::file_size(save);
    struct Case {
        std::filesystem::path planted;
        bool link;
        std::string error;
    };
    // Each case plants one thing at the store's path or beside it, under the -wal and -journal
    // names SQLite uses next to a database, expects open to refuse with that exact message, and
    // removes it before the next case.
    const Case cases[] = {
        {file, true, "analytics.sqlite is a link, which the collector does not follow."},
        {file.string() + "-wal", true, "analytics.sqlite-wal is a link, which the collector does not follow."},
        {file.string() + "-journal", true, "analytics.sqlite-journal is a link, which the collector does not follow."},
        {file, false, "analytics.sqlite is not a regular file."},
    };
    for (const auto& c : cases) {
        if (c.link) {
            std::filesystem::create_symlink(save, c.planted);
        } else {
            std::filesystem::create_directory(c.planted);
        }
        // Calls AnalyticsStore::open directly with default limits rather than the fixture's open,
        // because failure is the expected result here.
        const auto store = AnalyticsStore::open(file);
        ASSERT_FALSE(store) << c.error;
        EXPECT_EQ(store.error(), c.error);
        std::filesystem::remove(c.planted);
    }
    EXPECT_EQ(std::filesystem::file_size(save), save_size) << "the save is never written";
    // In the -wal and -journal cases nothing was planted at the store's path itself, so this shows
    // open refused before creating a database there.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(AnalyticsStoreTest, LeavesAFileOfANewerVersionUntouched) {
    {
        auto connection = sqlite::Connection::open(file.string());
        // A database that is empty except for user_version 2; the unchanged size afterwards shows
        // the store neither migrated nor rewrote it.
        ASSERT_TRUE(connection.value().execute("PRAGMA user_version = 2;"));
    }
    const auto size = std::filesystem::file_size(file);
    const auto store = AnalyticsStore::open(file);
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error(), "The analytics database was created by a newer version of Vantorr.");
    EXPECT_EQ(std::filesystem::file_size(file), size);
}

}  // namespace
}  // namespace vantorr::web
