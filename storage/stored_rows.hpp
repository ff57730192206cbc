#pragma once
// What one side table (security_events or incident_reports) holds after the
// last save this connection committed, kept as the records its rows were
// written from, and what a save of new records has to change there.
//
// A row's columns are a pure function of its record, so a record equal to the
// remembered one has exactly the stored row and need not be written again.
// When nothing trustworthy is remembered, the answer is to rewrite the whole
// table, which is always right.

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "model.hpp"

namespace vantorr {

template <class Record>
struct RowChanges {
    bool whole_table = false;  // every row goes first; `inserted` then holds every record
    std::vector<u64> deleted;  // ids whose row goes: removed, or changed
    std::vector<const Record*> inserted;  // records whose row is written: added, or changed; they point into the
                                          // records passed to changes_to and live no longer than those
    bool empty() const { return !whole_table && deleted.empty() && inserted.empty(); }
};

template <class Record>
class StoredRows {
public:
    // The changes that turn the remembered rows into the rows of `records`
    // (any range of records with a u64 `id`). The whole table when nothing is
    // remembered, or when an id repeats: such a world is written as it always
    // was, and the table's key refuses it with SQLite's own text.
    template <class Records>
    RowChanges<Record> changes_to(const Records& records) const {
        if (!rows_) return whole_table(records);
        RowChanges<Record> changes;
        std::set<u64> ids;
        for (const Record& record : records) {
            if (!ids.insert(record.id).second) return whole_table(records);
            const auto stored = rows_->find(record.id);
            if (stored == rows_->end()) {
                changes.inserted.push_back(&record);
            } else if (!(stored->second == record)) {
                changes.deleted.push_back(record.id);
                changes.inserted.push_back(&record);
            }
        }
        for (const auto& [id, record] : *rows_) {
            if (!ids.contains(id)) changes.deleted.push_back(id);
        }
        return changes;
    }

    // The table now holds what `changes` made of it: call only once they are
    // committed, while the records they point into are still alive.
    void apply(const RowChanges<Record>& changes) {
        if (changes.whole_table) {
            rows_.emplace();
        } else if (!rows_) {
            return;  // a part of a table nobody knows says nothing about the rest
        }
        for (u64 id : changes.deleted) rows_->erase(id);
        for (const Record* record : changes.inserted) rows_->insert_or_assign(record->id, *record);
    }

    // The table may hold anything: the next save rewrites it whole.
    void forget() { rows_.reset(); }

    bool known() const { return rows_.has_value(); }

private:
    template <class Records>
    static RowChanges<Record> whole_table(const Records& records) {
        RowChanges<Record> changes;
        changes.whole_table = true;
        for (const Record& record : records) changes.inserted.push_back(&record);
        return changes;
    }

    std::optional<std::map<u64, Record>> rows_;
};

}  // namespace vantorr
