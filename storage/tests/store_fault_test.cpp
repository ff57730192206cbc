// Saves that fail because of the world outside the program: another writer
// holding the lock, a full disk, a file that can no longer be written. Each
// must fail with SQLite's text, leave the previous save complete, and not
// stand in the way of a later save once the fault is gone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "full_size_world.hpp"
#include "saved_rows.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using testing::open_store;
using testing::TempDir;

// The previous save is still there in full, as `store` reads it: the world,
// and side tables that match it row for row.
void expect_complete_save_of(const Store& store, const std::string& path, const World& world) {
    auto loaded = store.load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), world);
    EXPECT_EQ(testing::event_rows(path), testing::expected_event_rows(world));
    EXPECT_EQ(testing::report_rows(path), testing::expected_report_rows(world));
}

World ticked(World world, u64 tick) {
    world.tick = tick;
    return world;
}

TEST(StoreFault, AWriterHoldingTheLockPastTheBusyTimeoutFailsTheSave) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    auto store = open_store(path);
    const World previous = test_support::full_size_world();
    ASSERT_TRUE(store.save(previous));

    {
        auto other = testing::raw_connection(path);
        ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));  // holds the write lock until rolled back
        const Status saved = store.save(ticked(previous, previous.tick + 5));
        EXPECT_EQ(saved, Status(fail("database is locked")));
        // Write-ahead logging lets readers in while the other writer holds on.
        expect_complete_save_of(store, path, previous);
        ASSERT_TRUE(other.execute("ROLLBACK"));
    }

    const World next = ticked(previous, previous.tick + 10);
    ASSERT_TRUE(store.save(next));
    expect_complete_save_of(store, path, next);
}

// A small tmpfs mounted for one test, unmounted when it goes away.
class TinyDisk {
public:
    explicit TinyDisk(const std::filesystem::path& where) : where_(where) {
        std::filesystem::create_directory(where_);
        if (mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m") != 0) {
            error_ = std::strerror(errno);
        }
    }
    ~TinyDisk() {
        if (error_.empty()) umount2(where_.c_str(), MNT_DETACH);
    }
    // Empty when mounted, else why not.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path where_;
    std::string error_;
};

// Writes `path` until the file system refuses another byte.
void fill_disk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::vector<char> block(64 * 1024, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    const int write_errno = errno;
    ::close(fd);
    ASSERT_EQ(write_errno, ENOSPC) << std::strerror(write_errno);
}

TEST(StoreFault, AFullDiskFailsTheSaveAndASaveAfterFreeingSpaceSucceeds) {
    TempDir dir;
    TinyDisk disk(dir.path() / "disk");
    if (!disk.error().empty()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << disk.error();
    const auto path = (dir.path() / "disk" / "world.sqlite").string();
    const auto filler = (dir.path() / "disk" / "filler").string();

    {
        auto store = open_store(path);
        const World previous = starting_world();
        ASSERT_TRUE(store.save(previous));
        fill_disk(filler);

        const Status saved = store.save(test_support::full_size_world());
        EXPECT_EQ(saved, Status(fail("database or disk is full")));
        expect_complete_save_of(store, path, previous);

        std::filesystem::remove(filler);
        const World full = test_support::full_size_world();
        ASSERT_TRUE(store.save(full));
        expect_complete_save_of(store, path, full);
    }
}

// The immutable attribute (chattr +i) on some files: afterwards not even root
// can write them, through new or already open descriptors. Cleared again when
// the object goes away so the temporary directory can be removed.
class Immutable {
public:
    explicit Immutable(std::vector<std::string> paths) : paths_(std::move(paths)) {
        for (const auto& path : paths_) {
            if (!set(path, true)) return;
        }
    }
    ~Immutable() { release(); }
    void release() {
        for (const auto& path : paths_) set(path, false);
    }
    const std::string& error() const { return error_; }

private:
    bool set(const std::string& path, bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return note(path);
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!done) note(path);
        ::close(fd);
        return done;
    }
    bool note(const std::string& path) {
        if (error_.empty()) error_ = path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<std::string> paths_;
    std::string error_;
};

TEST(StoreFault, AFileThatBecameUnwritableFailsTheSaveUntilItIsWritableAgain) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    auto store = open_store(path);
    const World previous = starting_world();
    ASSERT_TRUE(store.save(previous));

    // The database and its log, never the "-shm" index: SQLite maps that one
    // into memory, and a refused write there would kill the process.
    Immutable unwritable({path, path + "-wal"});
    if (!unwritable.error().empty()) {
        GTEST_SKIP() << "cannot set the immutable attribute here (needs root and ext4/tmpfs): " << unwritable.error();
    }
    const Status saved = store.save(test_support::full_size_world());
    EXPECT_EQ(saved, Status(fail("disk I/O error")));
    expect_complete_save_of(store, path, previous);

    unwritable.release();
    const World full = test_support::full_size_world();
    ASSERT_TRUE(store.save(full));
    expect_complete_save_of(store, path, full);
}

}  // namespace
}  // namespace vantorr
