// StoredRows: which rows a save must delete and insert, given what the table
// held after the last committed save.

#include "stored_rows.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorr {
namespace {

// Tick is derived from id (event 3 has tick 15), so two events are equal exactly when their id and
// message are equal.
SecurityEvent event(u64 id, std::string message = "seen") {
    SecurityEvent event;
    event.id = id;
    event.tick = id * 5;
    event.host = "WEB-01";
    event.message = std::move(message);
    return event;
}

// Reduces record pointers to their ids so changes can be compared as plain numbers.
std::vector<u64> ids_of(const std::vector<const SecurityEvent*>& records) {
    std::vector<u64> ids;
    for (const auto* record : records) ids.push_back(record->id);
    return ids;
}

// A table that holds events 1, 2 and 3.
StoredRows<SecurityEvent> holding_one_two_three() {
    // Applying the changes computed from an empty StoredRows records the table as holding 1, 2 and
    // 3, so later diffs are taken against those.
    StoredRows<SecurityEvent> rows;
    const std::vector<SecurityEvent> saved = {event(1), event(2), event(3)};
    rows.apply(rows.changes_to(saved));
    return rows;
}

// Diffs against a table known to hold 1 to 3. A record equal to the stored row with its id is
// unchanged whatever its position. A changed record is deleted and inserted again under the same
// id. In every case whole_table stays false.
TEST(StoredRows, ChangesAreTheRowsAddedChangedOrRemoved) {
    const struct {
        const char* why;
        std::vector<SecurityEvent> records;
        std::vector<u64> deleted;
        std::vector<u64> inserted;
    } cases[] = {
        {"the same records", {event(1), event(2), event(3)}, {}, {}},
        {"one appended", {event(1), event(2), event(3), event(4)}, {}, {4}},
        {"the oldest gone, one appended (the log rolling over)", {event(2), event(3), event(4)}, {1}, {4}},
        {"one changed under its id", {event(1), event(2, "other"), event(3)}, {2}, {2}},
        {"one changed and moved to the end (a replaced report)", {event(1), event(3), event(2, "other")}, {2}, {2}},
        {"everything gone", {}, {1, 2, 3}, {}},
        {"the same records in another order", {event(3), event(1), event(2)}, {}, {}},
    };
    const auto rows = holding_one_two_three();
    for (const auto& row : cases) {
        const auto changes = rows.changes_to(row.records);
        EXPECT_FALSE(changes.whole_table) << row.why;
        EXPECT_EQ(changes.deleted, row.deleted) << row.why;
        EXPECT_EQ(ids_of(changes.inserted), row.inserted) << row.why;
    }
}

// A fresh StoredRows knows nothing, so its changes rewrite the whole table with every record. A
// repeated id also forces a whole rewrite even from a known table. forget returns a known table to
// the unknown state.
TEST(StoredRows, TheWholeTableIsRewrittenWhenNothingIsKnownOrAnIdRepeats) {
    const std::vector<SecurityEvent> records = {event(1), event(2), event(2, "twin")};

    const StoredRows<SecurityEvent> fresh;
    EXPECT_FALSE(fresh.known());
    const auto first = fresh.changes_to(records);
    EXPECT_TRUE(first.whole_table);
    EXPECT_EQ(ids_of(first.inserted), (std::vector<u64>{1, 2, 2})) << "every record, twins included";

    const auto repeating = holding_one_two_three().changes_to(records);
    EXPECT_TRUE(repeating.whole_table) << "an id that repeats is written as it always was, for the key to refuse";
    EXPECT_EQ(ids_of(repeating.inserted), (std::vector<u64>{1, 2, 2}));

    auto forgotten = holding_one_two_three();
    forgotten.forget();
    EXPECT_TRUE(forgotten.changes_to(std::vector<SecurityEvent>{event(1)}).whole_table);
}

// Once applied, diffing the same records again yields no changes.
TEST(StoredRows, AppliedChangesBecomeWhatTheTableHolds) {
    auto rows = holding_one_two_three();
    const std::vector<SecurityEvent> next = {event(2, "changed"), event(3), event(4)};
    rows.apply(rows.changes_to(next));
    EXPECT_TRUE(rows.changes_to(next).empty());

    // A whole rewrite drops every row it does not write, even one that an
    // earlier partial change left behind.
    const std::vector<SecurityEvent> rewritten = {event(9)};
    // Built from an empty StoredRows, so this change is a whole-table rewrite. Applying it must
    // leave only event 9, with no trace of 2, 3 or 4.
    auto whole = StoredRows<SecurityEvent>().changes_to(rewritten);
    rows.apply(whole);
    const auto after = rows.changes_to(rewritten);
    EXPECT_TRUE(after.empty()) << "deleted " << after.deleted.size() << ", inserted " << after.inserted.size();

    // Part of a table nobody knows is not the whole table.
    StoredRows<SecurityEvent> unknown;
    // A partial change says nothing about the table's other rows, so applying it leaves an unknown
    // table unknown.
    RowChanges<SecurityEvent> partial;
    partial.inserted.push_back(&rewritten.front());
    unknown.apply(partial);
    EXPECT_FALSE(unknown.known());
}

}  // namespace
}  // namespace vantorr
