#pragma once
// What SQLite hands to the operating system, counted from inside the process:
// a VFS that wraps the default one and counts the bytes written to each kind
// of file and the syncs. Installed as the default VFS, it sees every
// connection opened afterwards (the store's included) without the store
// knowing. For the benchmarks only.

#include <cstdint>

namespace vantorr::bench {

struct SqliteWrites {
    std::uint64_t wal_bytes = 0;       // frames appended to the write-ahead log (and its header)
    std::uint64_t database_bytes = 0;  // pages copied into the database file (checkpoints)
    std::uint64_t other_bytes = 0;     // any other file (rollback journals, temporary files)
    std::uint64_t syncs = 0;           // fsync/fdatasync requests, every file

    SqliteWrites operator-(const SqliteWrites& before) const {
        return {wal_bytes - before.wal_bytes, database_bytes - before.database_bytes,
                other_bytes - before.other_bytes, syncs - before.syncs};
    }
};

// Installs the counting VFS as the default, once; later calls do nothing.
// Call it before opening the connections to be counted.
void count_sqlite_writes();

// The totals since the counting VFS was installed.
SqliteWrites sqlite_writes();

}  // namespace vantorr::bench
