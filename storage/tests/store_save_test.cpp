// Store::save: the rows it leaves, what a second save changes and keeps, and
// integers the model can hold but SQLite cannot.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <regex>

#include "json_write.hpp"
#include "saved_rows.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "event_log.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using testing::event_rows;
using testing::expected_event_rows;
using testing::expected_report_rows;
using testing::report_rows;
using testing::snapshot_rows;
using testing::open_store;
using testing::TempDir;

// Only id and closed tick vary between reports; the remaining fields are fixed text.
IncidentReport sample_report(u64 id, u64 closed_tick) {
    IncidentReport report;
    report.id = id;
    report.closed_tick = closed_tick;
    report.outcome = "Contained";
    report.attacker = "Packet Rat";
    report.recommendations = {"Rotate the deployment credential"};
    return report;
}

// The starting world's event, two more, and one report.
World small_world() {
    // The starting world holds one event, and the two emits bring the log to three, as the test
    // below asserts. The report closes at tick 29, before the world's tick of 30.
    World world = starting_world();
    world.tick = 30;
    emit(world, EventKind::AUTH_LOGIN_FAILED, "WEB-01", "198.51.100.7", "WEB-01", "deploy", "rejected");
    emit(world, EventKind::HOST_ISOLATED, "WEB-01", "", "", "operator", "isolated");
    world.reports.push_back(sample_report(1, 29));
    return world;
}

// After each save the event and report tables must equal exactly the world's lists. On the second
// save, the dropped oldest event and the cleared reports must be deleted, not merely outnumbered
// by new rows.
TEST(StoreSave, SideTablesHoldExactlyTheEventsAndReportsOfTheLastSave) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    auto store = open_store(path);

    World first = small_world();
    ASSERT_EQ(first.events.size(), 3u);
    ASSERT_TRUE(store.save(first));
    EXPECT_EQ(event_rows(path), expected_event_rows(first));
    EXPECT_EQ(report_rows(path), expected_report_rows(first));
    // The second row is the first emitted event, and kind holds the kind's name as text.
    EXPECT_EQ(event_rows(path)[1].kind, "AUTH_LOGIN_FAILED");

    World second = first;
    second.events.pop_front();
    second.reports.clear();
    ASSERT_TRUE(store.save(second));
    EXPECT_EQ(event_rows(path), expected_event_rows(second));
    EXPECT_EQ(event_rows(path).size(), 2u);
    EXPECT_TRUE(report_rows(path).empty());
}

// The snapshot stays one row across saves. The test plants its own format_version and saved_at, so
// the second save shows which columns it rewrites: tick, state_json and saved_at change,
// format_version does not.
TEST(StoreSave, LaterSavesRewriteOneSnapshotRowButKeepItsFormatVersion) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    auto store = open_store(path);
    ASSERT_TRUE(store.save(small_world()));

    auto first = snapshot_rows(path);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].format_version, 1);
    // The pattern matches CURRENT_TIMESTAMP's text form, date then time to the second.
    EXPECT_TRUE(std::regex_match(first[0].saved_at, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << first[0].saved_at;

    // Marks the row so the next save shows which columns it rewrites.
    testing::execute_raw(path,
                         "UPDATE world_snapshot SET format_version = 7, saved_at = '2000-01-01 00:00:00' WHERE id = 1");
    World later = small_world();
    later.tick = 35;
    later.cash = 5;
    ASSERT_TRUE(store.save(later));

    auto second = snapshot_rows(path);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].format_version, 7) << "format_version is written only with the first row";
    EXPECT_EQ(second[0].tick, 35);
    EXPECT_EQ(second[0].state_json, to_json(later));
    EXPECT_NE(second[0].saved_at, "2000-01-01 00:00:00");
}

// SQLite integers are signed 64-bit, so u64 values from 2^63 upward cannot be stored. Each case
// sets one such field and expects the whole save to fail, naming table.column and printing the
// value in full. Afterwards the previous save's world and rows must still be there.
TEST(StoreSave, IntegersAboveSignedRangeFailTheWholeSaveWithoutWrapping) {
    constexpr u64 kTooLarge = std::numeric_limits<u64>::max();
    // 2^63 = 9223372036854775808, one past the largest i64 and the smallest value that must fail.
    constexpr u64 kJustTooLarge = u64{1} << 63;
    const struct {
        const char* why;
        std::function<void(World&)> change;
        std::string text;
    } cases[] = {
        {"world tick", [](World& w) { w.tick = kJustTooLarge; },
         "integer 9223372036854775808 out of range for SQLite at world_snapshot.tick"},
        {"event id", [](World& w) { w.events.back().id = kTooLarge; },
         "integer 18446744073709551615 out of range for SQLite at security_events.id"},
        {"event tick", [](World& w) { w.events.front().tick = kTooLarge; },
         "integer 18446744073709551615 out of range for SQLite at security_events.tick"},
        {"report id", [](World& w) { w.reports.back().id = kJustTooLarge; },
         "integer 9223372036854775808 out of range for SQLite at incident_reports.id"},
        {"report closed tick", [](World& w) { w.reports.back().closed_tick = kTooLarge; },
         "integer 18446744073709551615 out of range for SQLite at incident_reports.closed_tick"},
    };
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    auto store = open_store(path);
    const World good = small_world();
    ASSERT_TRUE(store.save(good));

    for (const auto& row : cases) {
        // The bad world adds one event and one report to the good one, so the failing save has
        // rows to insert before or around the bad field, and all of them must be rolled back.
        World bad = good;
        bad.events.push_back(bad.events.back());
        // The copied event gets the next id so the ids stay unique and only the case's change can
        // fail.
        bad.events.back().id += 1;  // the failure must also undo rows already inserted
        bad.reports.push_back(sample_report(2, 40));
        row.change(bad);

        const Status saved = store.save(bad);
        EXPECT_EQ(saved, Status(fail(row.text))) << row.why;
        // The store must still load, and both the world and the side tables must equal the good
        // save.
        auto loaded = store.load();
        ASSERT_TRUE(loaded) << row.why << ": " << loaded.error();
        EXPECT_EQ(loaded.value(), good) << row.why;
        EXPECT_EQ(event_rows(path), expected_event_rows(good)) << row.why;
        EXPECT_EQ(report_rows(path), expected_report_rows(good)) << row.why;
    }

    // The largest value that fits is stored exactly, and the store is still
    // usable after all those rollbacks.
    World largest = good;
    // i64 max, 9223372036854775807, is the largest value that fits and must come back unchanged.
    largest.events.back().id = std::numeric_limits<i64>::max();
    ASSERT_TRUE(store.save(largest));
    EXPECT_EQ(event_rows(path).back().id, std::numeric_limits<i64>::max());
}

}  // namespace
}  // namespace vantorr
