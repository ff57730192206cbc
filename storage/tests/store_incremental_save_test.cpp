// Store::save writes only the event and report rows that differ from its last
// save, and still leaves exactly the rows a save that deletes and inserts
// everything leaves: after any history, after failures, after a reload and
// after another connection changed the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "actions.hpp"
#include "authority.hpp"
#include "event_log.hpp"
#include "full_size_world.hpp"
#include "json_write.hpp"
#include "saved_rows.hpp"
#include "starting_world.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

using testing::open_store;
using testing::TempDir;

// Turns a failed batch into an exception, so helpers without gtest assertions (such as
// WholeRewrite::save) still stop the test; gtest reports the uncaught exception as a failure.
void run(sqlite::Connection& connection, sqlite::Sql batch) {
    auto status = connection.execute(batch);
    if (!status) throw std::runtime_error(status.error());
}

// ---- rows written per save -----------------------------------------------------

// Triggers that log every row a save deletes or inserts into a table of the
// test's own. Adding them is a write by another connection, so the store's
// next save rewrites both tables whole.
constexpr sqlite::Sql kLogRowWrites = R"sql(
CREATE TABLE row_writes (what TEXT NOT NULL);
CREATE TRIGGER event_deleted AFTER DELETE ON security_events
    BEGIN INSERT INTO row_writes VALUES ('event deleted'); END;
CREATE TRIGGER event_inserted AFTER INSERT ON security_events
    BEGIN INSERT INTO row_writes VALUES ('event inserted'); END;
CREATE TRIGGER report_deleted AFTER DELETE ON incident_reports
    BEGIN INSERT INTO row_writes VALUES ('report deleted'); END;
CREATE TRIGGER report_inserted AFTER INSERT ON incident_reports
    BEGIN INSERT INTO row_writes VALUES ('report inserted'); END;
)sql";

// Rows each table lost and gained through the trigger log. The defaulted == compares all four
// counters, so EXPECT_EQ flags a difference in any one of them.
struct RowWrites {
    i64 events_deleted = 0;
    i64 events_inserted = 0;
    i64 reports_deleted = 0;
    i64 reports_inserted = 0;
    bool operator==(const RowWrites&) const = default;
};

// Prints a count for failure messages, e.g. two events pushed through a full log reads {events -2
// +2, reports -0 +0}.
std::ostream& operator<<(std::ostream& out, const RowWrites& writes) {
    return out << "{events -" << writes.events_deleted << " +" << writes.events_inserted << ", reports -"
               << writes.reports_deleted << " +" << writes.reports_inserted << "}";
}

// The rows logged so far. Reading leaves the file as it is, so the store's
// next save can still trust what it remembers.
RowWrites logged_row_writes(const std::string& path) {
    // A fresh connection of its own on each call; it only reads.
    auto connection = testing::raw_connection(path);
    // One row per label that has been logged at least once. A label never logged gives no row, so
    // its counter keeps the 0 it starts with.
    auto statement = sqlite::Statement::prepare(connection, "SELECT what, count(*) FROM row_writes GROUP BY what");
    if (!statement) throw std::runtime_error(statement.error());
    RowWrites writes;
    // Maps each trigger label to the counter it fills; at() throws on any label not listed here.
    const std::map<std::string, i64 RowWrites::*> counters = {{"event deleted", &RowWrites::events_deleted},
                                                              {"event inserted", &RowWrites::events_inserted},
                                                              {"report deleted", &RowWrites::reports_deleted},
                                                              {"report inserted", &RowWrites::reports_inserted}};
    // step() returns an error, which throws, or a flag that is false once the result rows run out.
    for (;;) {
        auto row = statement.value().step();
        if (!row) throw std::runtime_error(row.error());
        if (!row.value()) return writes;
        // The counts are totals since the triggers were created, not per save; callers subtract an
        // earlier reading.
        writes.*counters.at(statement.value().column_text(0)) = statement.value().column_integer(1);
    }
}

// Field-by-field difference: taken across one save, it gives what that save alone deleted and
// inserted.
RowWrites operator-(const RowWrites& after, const RowWrites& before) {
    return {after.events_deleted - before.events_deleted, after.events_inserted - before.events_inserted,
            after.reports_deleted - before.reports_deleted, after.reports_inserted - before.reports_inserted};
}

// Every row of both tables deleted and inserted again.
RowWrites whole_rewrite(const World& world) {
    // Each event and each report deleted once and inserted once. With a full world that is
    // {kMaxEvents, kMaxEvents, kMaxReports, kMaxReports}.
    const auto events = static_cast<i64>(world.events.size());
    const auto reports = static_cast<i64>(world.reports.size());
    return {events, events, reports, reports};
}

// A report with only an id, a closing tick and two text fields set; the rest keep their defaults.
IncidentReport report_numbered(u64 id, u64 closed_tick) {
    IncidentReport report;
    report.id = id;
    report.closed_tick = closed_tick;
    report.outcome = "Contained";
    report.attacker = "Packet Rat";
    return report;
}

// The cases run in order on one world and one store, so each expected count depends on what the
// cases before it left behind.
TEST(StoreIncrementalSave, ASaveWritesOnlyTheRowsThatChangedUnlessItCannotTrustWhatItRemembers) {
    TempDir dir(testing::memory_directory());
    const auto path = dir.file("world.sqlite");
    World world = test_support::full_size_world();
    // The world starts full, so every emitted event must push an old one out of the log.
    ASSERT_EQ(world.events.size(), kMaxEvents);
    ASSERT_EQ(world.reports.size(), kMaxReports);
    std::optional<Store> store = open_store(path);
    ASSERT_TRUE(store->save(world));
    // The triggers are created after the first save, by a raw connection, so the first case
    // expects a whole rewrite.
    testing::execute_raw(path, kLogRowWrites);

    // `exactly` wraps a fixed count as a function that ignores the world; whole_rewrite instead
    // counts the rows of the world as it stands after the change.
    const auto exactly = [](RowWrites writes) { return [writes](const World&) { return writes; }; };
    const struct {
        const char* why;
        std::function<void(World&, std::optional<Store>&)> change;
        std::function<RowWrites(const World&)> expected;
    } cases[] = {
        {"first save after another connection changed the file", [](World&, std::optional<Store>&) {},
         whole_rewrite},
        {"the same world again", [](World&, std::optional<Store>&) {}, exactly({})},
        {"a clock tick that writes no event", [](World& w, std::optional<Store>&) { w.tick += 1; }, exactly({})},
        {"two events into a full log",
         [](World& w, std::optional<Store>&) {
             // In a full log each new event removes the oldest row and adds its own, hence two
             // deletes and two inserts.
             emit(w, EventKind::HTTP_REQUEST, "WEB-01", "203.0.113.4", "WEB-01", "visitor", "GET /");
             emit(w, EventKind::HTTP_REQUEST, "WEB-01", "203.0.113.5", "WEB-01", "visitor", "GET /");
         },
         exactly({2, 2, 0, 0})},
        {"an event changed under its id",
         [](World& w, std::optional<Store>&) { w.events[300].message = "edited"; }, exactly({1, 1, 0, 0})},
        {"a report replaced under its id at the end of the list",
         [](World& w, std::optional<Store>&) {
             // Same id, new content, moved to the end of the list: one delete and one insert;
             // moving it alone must cause no other report writes.
             IncidentReport replaced = w.reports[5];
             replaced.outcome = "Contained";
             replaced.closed_tick += 10;
             w.reports.erase(w.reports.begin() + 5);
             w.reports.push_back(replaced);
         },
         exactly({0, 0, 1, 1})},
        {"a new report with twenty held",
         [](World& w, std::optional<Store>&) {
             // Dropping the first report keeps the list at twenty; the new report takes the next
             // id after the largest one held.
             u64 newest = 0;
             for (const auto& report : w.reports) newest = std::max(newest, report.id);
             w.reports.erase(w.reports.begin());
             w.reports.push_back(report_numbered(newest + 1, w.tick));
         },
         exactly({0, 0, 1, 1})},
        {"after a failed save",
         [](World& w, std::optional<Store>& s) {
             // An event id of 2^63 is one past the largest signed 64-bit integer SQLite stores,
             // and the save of this copy is expected to be refused. The world itself is left
             // unchanged, yet the next save must rewrite everything, because the store cannot
             // trust what it remembers after a failure.
             World refused = w;
             refused.events.back().id = u64{1} << 63;
             ASSERT_FALSE(s->save(refused));
         },
         whole_rewrite},
        {"the save after that", [](World&, std::optional<Store>&) {}, exactly({})},
        {"a store opened and loaded again",
         [&](World& w, std::optional<Store>& s) {
             // The old store is destroyed before the new one opens. The new store remembers
             // nothing, so its first save rewrites both tables whole.
             s.reset();
             s = open_store(path);
             auto loaded = s->load();
             ASSERT_TRUE(loaded) << loaded.error();
             ASSERT_EQ(loaded.value(), w);
         },
         whole_rewrite},
        {"a database tool deleting an event row",
         [&](World&, std::optional<Store>&) {
             // This DELETE also fires the trigger, but the change runs before `before` is read, so
             // that row is not counted. The store then rewrites everything: it deletes the
             // kMaxEvents - 1 rows still present and inserts kMaxEvents.
             testing::execute_raw(path, "DELETE FROM security_events WHERE id = (SELECT max(id) FROM security_events)");
         },
         exactly({kMaxEvents - 1, kMaxEvents, kMaxReports, kMaxReports})},
    };

    // For each case: apply the change, read the counters, save, then check both the number of rows
    // written and the rows the file now holds.
    for (const auto& row : cases) {
        row.change(world, store);
        const RowWrites before = logged_row_writes(path);
        ASSERT_TRUE(store->save(world)) << row.why;
        EXPECT_EQ(logged_row_writes(path) - before, row.expected(world)) << row.why;
        EXPECT_EQ(testing::event_rows(path), testing::expected_event_rows(world)) << row.why;
        EXPECT_EQ(testing::report_rows(path), testing::expected_report_rows(world)) << row.why;
    }
}

// ---- the same rows as a whole rewrite, along random histories ----------------

constexpr sqlite::Sql kRewriteSnapshot =
    "INSERT INTO world_snapshot(id, format_version, tick, state_json) VALUES (1,1,?1,?2) "
    "ON CONFLICT(id) DO UPDATE SET tick=excluded.tick, state_json=excluded.state_json, "
    "saved_at=CURRENT_TIMESTAMP";

// Status-returning bind, run and reset calls throw on failure instead of asserting.
void bind_or_throw(Status status) {
    if (!status) throw std::runtime_error(status.error());
}

// A save made by deleting and inserting every row, on a connection of its
// own: what each of the store's saves is compared with.
class WholeRewrite {
public:
    // A store is opened and dropped only to create the file with the store's own settings and
    // schema; every save after that goes through plain SQL.
    explicit WholeRewrite(const std::string& path) {
        (void)open_store(path);  // the file, its settings and its schema, as the store makes them
        connection_.emplace(testing::raw_connection(path));
    }

    // The snapshot upsert leaves format_version as first inserted and refreshes tick, state and
    // saved_at. All deletes and inserts share one transaction, ending in the COMMIT at the bottom.
    void save(const World& world) {
        auto& db = *connection_;
        // The deletes run inside the transaction this batch opens, so nothing is visible until
        // everything is inserted.
        run(db, "BEGIN DEFERRED; DELETE FROM security_events; DELETE FROM incident_reports;");
        auto snapshot = sqlite::Statement::prepare(db, kRewriteSnapshot);
        bind_or_throw(snapshot.value().bind(1, world.tick, "tick"));
        bind_or_throw(snapshot.value().bind(2, world_to_json(world)));
        bind_or_throw(snapshot.value().run());
        auto event = sqlite::Statement::prepare(db, "INSERT INTO security_events VALUES (?1,?2,?3,?4,?5,?6,?7)");
        for (const auto& row : testing::expected_event_rows(world)) {
            auto& insert = event.value();
            bind_or_throw(insert.bind(1, row.id));
            bind_or_throw(insert.bind(2, row.tick));
            bind_or_throw(insert.bind(3, row.kind));
            bind_or_throw(insert.bind(4, row.host));
            bind_or_throw(insert.bind(5, row.source_ip));
            bind_or_throw(insert.bind(6, row.user_name));
            bind_or_throw(insert.bind(7, row.payload_json));
            bind_or_throw(insert.run());
            // reset lets the same prepared insert run again for the next row.
            bind_or_throw(insert.reset());
        }
        auto report = sqlite::Statement::prepare(db, "INSERT INTO incident_reports VALUES (?1,?2,?3)");
        for (const auto& row : testing::expected_report_rows(world)) {
            auto& insert = report.value();
            bind_or_throw(insert.bind(1, row.id));
            bind_or_throw(insert.bind(2, row.closed_tick));
            bind_or_throw(insert.bind(3, row.report_json));
            bind_or_throw(insert.run());
            bind_or_throw(insert.reset());
        }
        run(db, "COMMIT");
    }

private:
    // Held in an optional so the connection can be made in the constructor body, after open_store
    // has created the file.
    std::optional<sqlite::Connection> connection_;
};

// Sorted by name, so the comparison does not depend on the order the tables were created in.
std::vector<std::string> table_names(const std::string& path) {
    auto connection = testing::raw_connection(path);
    auto statement =
        sqlite::Statement::prepare(connection, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    std::vector<std::string> names;
    while (statement.value().step().value()) names.push_back(statement.value().column_text(0));
    return names;
}

// integrity_check returns a single row "ok" when the file is sound; otherwise the rows of problems
// are joined into one string.
std::string integrity(const std::string& path) {
    auto connection = testing::raw_connection(path);
    auto statement = sqlite::Statement::prepare(connection, "PRAGMA integrity_check");
    std::string result;
    while (statement.value().step().value()) result += statement.value().column_text(0);
    return result;
}

// The snapshot row without saved_at: the two files are written a moment apart.
std::vector<testing::SnapshotRow> snapshot_rows_untimed(const std::string& path) {
    // saved_at comes from CURRENT_TIMESTAMP and can differ between the two files.
    auto rows = testing::snapshot_rows(path);
    for (auto& row : rows) row.saved_at.clear();
    return rows;
}

// Every table of the two files holds the same rows.
void expect_same_rows(const std::string& path, const std::string& reference, const std::string& when) {
    ASSERT_EQ(table_names(path), table_names(reference)) << when;
    // Pins the file to exactly these three tables, so any extra table in the store's file fails
    // the comparison.
    ASSERT_EQ(table_names(path), (std::vector<std::string>{"incident_reports", "security_events", "world_snapshot"}));
    ASSERT_EQ(snapshot_rows_untimed(path), snapshot_rows_untimed(reference)) << when;
    ASSERT_EQ(testing::event_rows(path), testing::event_rows(reference)) << when;
    ASSERT_EQ(testing::report_rows(path), testing::report_rows(reference)) << when;
}

// A game played at random: clock ticks in runs, operator actions, campaigns
// contained soon after they start (so reports come often enough to fill the
// list and roll over) or left to complete (so some reports are rewritten on
// containment), and now and then an event changed in place.
class RandomPlay {
public:
    // OR-ing with 1 makes the world's seed odd, and therefore never zero.
    explicit RandomPlay(unsigned seed) : random_(seed) {
        world_.seed = random_() | 1;
        world_.next_attack_tick = 30;
    }

    World& world() { return world_; }
    // Uniform in [0, below - 1]; `below` must be at least 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    void step() {
        // Half the steps run the clock, a quarter act, an eighth contain and an eighth retell. A
        // run lasts 1 to 300 ticks one time in four, and 1 to 12 ticks otherwise.
        switch (pick(8)) {
            case 0: case 1: case 2: case 3: {
                const int ticks = 1 + pick(pick(4) == 0 ? 300 : 12);
                for (int i = 0; i < ticks; ++i) tick(world_);
                return;
            }
            case 4: case 5: return act();
            case 6: return contain();
            default: return retell_an_event();
        }
    }

private:
    // Falls back to a fixed name when the world has no servers.
    std::string any_host() {
        if (world_.servers.empty()) return "WEB-01";
        return world_.servers[static_cast<std::size_t>(pick(static_cast<int>(world_.servers.size())))].id;
    }

    // The argument is a host unless the action needs a server kind (Buy, Practice) or a source
    // address (BlockSource). Results of apply are ignored: refused actions are part of the play.
    void act() {
        static const Action::Type kTypes[] = {Action::Type::Buy,      Action::Type::Deploy,
                                              Action::Type::BlockSource, Action::Type::Isolate,
                                              Action::Type::Resume,   Action::Type::RotateCredentials,
                                              Action::Type::Patch,    Action::Type::Restore,
                                              Action::Type::Practice};
        static const char* const kKinds[] = {"web", "database", "brute_force", "stolen_credential", "web_compromise"};
        const Action::Type type = kTypes[pick(9)];
        std::string argument = any_host();
        if (type == Action::Type::Buy || type == Action::Type::Practice) argument = kKinds[pick(5)];
        if (type == Action::Type::BlockSource) argument = world_.campaign ? world_.campaign->source_ip : "192.0.2.9";
        world_.cash += 1'000'000'000;  // so that buying is sometimes accepted
        (void)apply(world_, local_operator(), Decision{world_.identity.network_id, Decision::Defend{{type, argument}}});
    }

    // The footholds are copied first: isolating the last one can remove the campaign, and its list
    // would vanish mid-loop.
    void contain() {
        if (!world_.campaign) return;
        const std::vector<Access> footholds = world_.campaign->current_access;  // containing removes the campaign
        for (const auto& access : footholds) {
            (void)apply(world_, local_operator(),
                        Decision{world_.identity.network_id, Decision::Defend{{Action::Type::Isolate, access.host}}});
        }
    }

    // Toggling between two texts means a retold event always changes, even when the same event is
    // picked twice in a row.
    void retell_an_event() {
        if (world_.events.empty()) return;
        auto& event = world_.events[static_cast<std::size_t>(pick(static_cast<int>(world_.events.size())))];
        event.message = event.message == "retold" ? "told again" : "retold";
    }

    std::mt19937 random_;
    World world_ = starting_world();
};

// What happened over a history, so the test can tell it covered each case.
struct Seen {
    int log_rollovers = 0;
    int full_report_lists_rolled_over = 0;
    int reports_replaced = 0;
    int reloads = 0;
    int failed_saves = 0;
    int outside_writes = 0;

    // The flags add as 0 or 1. A log rollover counts only when the log is full afterwards and its
    // oldest id changed. A replaced report is a pair with the same id but different content.
    void compare(const World& before, const World& after) {
        log_rollovers += !before.events.empty() && !after.events.empty() &&
                         after.events.front().id != before.events.front().id && after.events.size() == kMaxEvents;
        full_report_lists_rolled_over += before.reports.size() == kMaxReports && !after.reports.empty() &&
                                         after.reports.front().id != before.reports.front().id;
        for (const auto& report : after.reports) {
            for (const auto& earlier : before.reports) reports_replaced += earlier.id == report.id && earlier != report;
        }
    }
};

// Two seeds of 500 steps each. At each step the play moves on, one disturbance may happen, then
// both files are saved and compared row by row.
TEST(StoreIncrementalSave, EverySaveLeavesTheRowsOfAWholeRewriteAlongRandomPlay) {
    Seen seen;
    for (unsigned seed = 1; seed <= 2; ++seed) {
        TempDir dir(testing::memory_directory());  // some 1,400 saves: no need to wait for a disk
        const auto path = dir.file("world.sqlite");
        WholeRewrite reference(dir.file("reference.sqlite"));
        std::optional<Store> store = open_store(path);
        RandomPlay play(seed);
        World last_saved = play.world();

        for (int step = 0; step < 500; ++step) {
            const std::string when = "seed " + std::to_string(seed) + ", step " + std::to_string(step);
            play.step();
            World& world = play.world();
            // Each of the three disturbances comes up with odds 1 in 30; the remaining 27 values
            // do nothing.
            switch (play.pick(30)) {
                case 0: {  // refused halfway through, after the rows that left the log were deleted
                    World refused = world;
                    emit(refused, EventKind::SERVICE_STARTED, "WEB-01", "", "", "operator", "refused");
                    refused.events.back().id = u64{1} << 63;
                    ASSERT_FALSE(store->save(refused)) << when;
                    ++seen.failed_saves;
                    break;
                }
                case 1: {  // the game started again from the file
                    store.reset();
                    store = open_store(path);
                    auto loaded = store->load();
                    ASSERT_TRUE(loaded) << when << ": " << loaded.error();
                    // The file must hold the last successful save, not `world`, which this step's
                    // play may already have changed.
                    ASSERT_EQ(loaded.value(), last_saved) << when;
                    ++seen.reloads;
                    break;
                }
                // The next save must restore the deleted event and every closing tick.
                case 2:  // a database tool tidying up behind the game's back
                    testing::execute_raw(path,
                                         "DELETE FROM security_events WHERE id = (SELECT min(id) FROM security_events);"
                                         "UPDATE incident_reports SET closed_tick = 0;");
                    ++seen.outside_writes;
                    break;
                default:
                    break;
            }
            ASSERT_TRUE(store->save(world)) << when;
            reference.save(world);
            expect_same_rows(path, dir.file("reference.sqlite"), when);
            // An ASSERT inside expect_same_rows returns only from that helper; this check stops
            // the test.
            if (::testing::Test::HasFatalFailure()) return;
            // The indexes agree with their tables after all those partial changes.
            if (step % 50 == 0) {
                ASSERT_EQ(integrity(path), "ok") << when;
            }
            // Compared before last_saved moves on, so `before` is the previous successful save.
            seen.compare(last_saved, world);
            last_saved = world;
        }
    }
    // Each counter must be above zero over both seeds, so the random histories really covered
    // rollovers, replacements, reloads, failures and outside writes.
    EXPECT_GT(seen.log_rollovers, 0);
    EXPECT_GT(seen.full_report_lists_rolled_over, 0);
    EXPECT_GT(seen.reports_replaced, 0);
    EXPECT_GT(seen.reloads, 0);
    EXPECT_GT(seen.failed_saves, 0);
    EXPECT_GT(seen.outside_writes, 0);
}

}  // namespace
}  // namespace vantorr
