/*
 * Wraps the process's default SQLite VFS in one that forwards every call to it, adding the byte
 * counts of successful writes to a total per kind of file and counting each sync.
 * count_sqlite_writes looks up the default VFS once, builds the counting VFS around it and
 * registers it as the new default. From then on counting_open places each real file right behind a
 * CountingFile header, tags it by its open flags, and gives SQLite the method table matching the
 * real file's version. The totals are process-wide atomics that sqlite_writes reads out.
 */
#include "sqlite_write_counter.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace vantorr::bench {

namespace {

// Chosen once per file at open, from SQLite's open flags; it decides which total that file's
// writes go to.
enum class FileKind { Database, Wal, Other };

// Atomic because connections on several threads may write at once; only this file can touch them,
// and they only grow.
std::atomic<std::uint64_t> wal_bytes{0};
std::atomic<std::uint64_t> database_bytes{0};
std::atomic<std::uint64_t> other_bytes{0};
std::atomic<std::uint64_t> syncs{0};

// The default VFS found by count_sqlite_writes; null until then, and being set is what makes later
// calls return early.
sqlite3_vfs* real_vfs = nullptr;

// The counting file: our header, then the real VFS's file right behind it
// (szOsFile of the counting VFS covers both).
struct CountingFile {
    // Must stay first, so the sqlite3_file pointer SQLite passes to every method can be cast to
    // CountingFile.
    sqlite3_file base;
    FileKind kind;
    // Points just past this struct, into the same block SQLite sized from the counting VFS's
    // szOsFile.
    sqlite3_file* real;
};

// Every method reaches the wrapped file through this, so it relies on counting_open having set
// real.
sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<CountingFile*>(file)->real; }

int counting_write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    // The write goes through first, and only a write the real file reports as SQLITE_OK is
    // counted; a failed write adds nothing. For example, a 4096-byte write to the main database
    // adds 4096 to database_bytes.
    const int rc = real(file)->pMethods->xWrite(real(file), data, amount, offset);
    if (rc == SQLITE_OK) {
        switch (reinterpret_cast<CountingFile*>(file)->kind) {
            case FileKind::Database: database_bytes += static_cast<std::uint64_t>(amount); break;
            case FileKind::Wal: wal_bytes += static_cast<std::uint64_t>(amount); break;
            case FileKind::Other: other_bytes += static_cast<std::uint64_t>(amount); break;
        }
    }
    return rc;
}

int counting_sync(sqlite3_file* file, int flags) {
    // Counted before forwarding, so a sync that fails still counts; syncs of every kind of file
    // share one total.
    ++syncs;
    return real(file)->pMethods->xSync(real(file), flags);
}

int counting_close(sqlite3_file* file) {
    const int rc = real(file)->pMethods->xClose(real(file));
    // Once the real file is closed its methods must not be called again, so the counting file's
    // are cleared as well.
    file->pMethods = nullptr;
    return rc;
}

// Everything else goes straight through.
int pass_read(sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), d, n, o); }
int pass_truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int pass_file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int pass_lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int pass_unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int pass_check_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int pass_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int pass_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int pass_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int pass_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int pass_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void pass_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int pass_shm_unmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
int pass_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
    return real(f)->pMethods->xFetch(real(f), o, n, out);
}
int pass_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// Version 3 of the methods, as the unix VFS provides; a real file of an
// older version only ever gets the calls its version has, because the
// counting file advertises the real file's version.
sqlite3_io_methods counting_methods(int version) {
    // Positional, so the order must match the fields of sqlite3_io_methods exactly; only close,
    // write and sync are counting versions.
    return {version,          counting_close,       pass_read,        counting_write,  pass_truncate,
            counting_sync,    pass_file_size,       pass_lock,        pass_unlock,     pass_check_reserved,
            pass_file_control, pass_sector_size,    pass_device,      pass_shm_map,    pass_shm_lock,
            pass_shm_barrier, pass_shm_unmap,       pass_fetch,       pass_unfetch};
}

// One table per version, indexed by version minus one; being static, the pointers stored in open
// files stay valid for the whole process.
const sqlite3_io_methods kMethods[] = {counting_methods(1), counting_methods(2), counting_methods(3)};

int counting_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* counting = reinterpret_cast<CountingFile*>(file);
    // The real file occupies the bytes right after the header, and counting + 1 is that address.
    counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
    // The main database is tested first, then the WAL; journals, temporary files and anything else
    // fall to Other.
    counting->kind = (flags & SQLITE_OPEN_MAIN_DB) ? FileKind::Database
                     : (flags & SQLITE_OPEN_WAL)   ? FileKind::Wal
                                                   : FileKind::Other;
    const int rc = real_vfs->xOpen(real_vfs, name, counting->real, flags, out_flags);
    // A version above 3 is capped at the highest table: a version-4 real file gets kMethods[2], a
    // version-1 file gets kMethods[0].
    const sqlite3_io_methods* methods = counting->real->pMethods;
    // A real file without methods was not opened: neither is ours, so SQLite
    // will not call close on it.
    file->pMethods = methods == nullptr ? nullptr : &kMethods[std::min(methods->iVersion, 3) - 1];
    // The real open's result code is passed back unchanged, whether or not the file got methods.
    return rc;
}

// The VFS calls that are not about an open file go straight to the real VFS.
int pass_delete(sqlite3_vfs*, const char* name, int sync) { return real_vfs->xDelete(real_vfs, name, sync); }
int pass_access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real_vfs->xAccess(real_vfs, name, flags, out);
}
int pass_full_pathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real_vfs->xFullPathname(real_vfs, name, size, out);
}
void* pass_dl_open(sqlite3_vfs*, const char* name) { return real_vfs->xDlOpen(real_vfs, name); }
void pass_dl_error(sqlite3_vfs*, int size, char* out) { real_vfs->xDlError(real_vfs, size, out); }
// Returns a function pointer, hence this declarator form; otherwise it forwards like the others.
void (*pass_dl_sym(sqlite3_vfs*, void* handle, const char* name))(void) {
    return real_vfs->xDlSym(real_vfs, handle, name);
}
void pass_dl_close(sqlite3_vfs*, void* handle) { real_vfs->xDlClose(real_vfs, handle); }
int pass_randomness(sqlite3_vfs*, int size, char* out) { return real_vfs->xRandomness(real_vfs, size, out); }
int pass_sleep(sqlite3_vfs*, int microseconds) { return real_vfs->xSleep(real_vfs, microseconds); }
int pass_current_time(sqlite3_vfs*, double* out) { return real_vfs->xCurrentTime(real_vfs, out); }
int pass_last_error(sqlite3_vfs*, int size, char* out) { return real_vfs->xGetLastError(real_vfs, size, out); }
int pass_current_time_int64(sqlite3_vfs*, sqlite3_int64* out) {
    return real_vfs->xCurrentTimeInt64(real_vfs, out);
}

}  // namespace

void count_sqlite_writes() {
    // Static because SQLite keeps a pointer to the registered VFS for the rest of the process.
    static sqlite3_vfs counting_vfs;
    if (real_vfs != nullptr) return;
    // Passing null asks SQLite for the current default VFS.
    real_vfs = sqlite3_vfs_find(nullptr);
    // At least version 2 is needed, because the counting VFS is version 2 and forwards
    // xCurrentTimeInt64 to it.
    if (real_vfs == nullptr || real_vfs->iVersion < 2) throw std::runtime_error("no usable default SQLite VFS");
    // szOsFile is the header plus the real file's size: a 24-byte header and a real szOsFile of
    // 120 give 144 bytes per open file. The three trailing nulls fill the system-call members,
    // which a version-2 VFS does not offer.
    counting_vfs = sqlite3_vfs{2,
                               static_cast<int>(sizeof(CountingFile)) + real_vfs->szOsFile,
                               real_vfs->mxPathname,
                               nullptr,
                               "vantorr-bench-counting",
                               nullptr,
                               counting_open,
                               pass_delete,
                               pass_access,
                               pass_full_pathname,
                               pass_dl_open,
                               pass_dl_error,
                               pass_dl_sym,
                               pass_dl_close,
                               pass_randomness,
                               pass_sleep,
                               pass_current_time,
                               pass_last_error,
                               pass_current_time_int64,
                               nullptr,
                               nullptr,
                               nullptr};
    // The 1 makes it the default, so connections opened afterwards without naming a VFS go through
    // it.
    if (sqlite3_vfs_register(&counting_vfs, 1) != SQLITE_OK) {
        throw std::runtime_error("could not register the counting VFS");
    }
}

// Each total is loaded on its own, so a snapshot taken while writes run need not be from one
// instant.
SqliteWrites sqlite_writes() { return {wal_bytes.load(), database_bytes.load(), other_bytes.load(), syncs.load()}; }

}  // namespace vantorr::bench
