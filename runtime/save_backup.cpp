#include "save_backup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <system_error>

namespace vantorr {

namespace {

// A player who starts over many times in one minute is not expected; the
// bound only keeps a full directory from being searched forever.
constexpr int kMaxBackupsPerMinute = 99;

std::string os_text(int error) { return std::system_category().message(error); }

// Everything up to the name's own text on the disk: a backup the machine
// loses in a power cut right after the new run began would be no backup.
Status flush_to_disk(const std::filesystem::path& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) return fail("Backup " + path.filename().string() + ": " + os_text(errno));
    const bool synced = ::fsync(descriptor) == 0;
    const int error = errno;
    ::close(descriptor);
    if (!synced) return fail("Backup " + path.filename().string() + ": " + os_text(error));
    return {};
}

void remove_quietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// A copy in progress writes its temporary file and, beside it, SQLite's
// rollback journal of that file.
void remove_partial(const std::filesystem::path& partial) {
    remove_quietly(partial);
    remove_quietly(partial.string() + "-journal");
}

bool is_backup_leftover(const std::string& name) {
    return name.starts_with("world-") && (name.ends_with(".sqlite.partial") || name.ends_with(".sqlite.partial-journal"));
}

bool name_is_taken(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status: a dangling link still takes the name.
    const auto status = std::filesystem::symlink_status(path, error);
    return error ? error != std::errc::no_such_file_or_directory : std::filesystem::exists(status);
}

}  // namespace

std::string backup_file_name(std::chrono::system_clock::time_point when, int attempt) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H%M", &utc);
    std::string name = std::string("world-") + stamp;
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    name += ".sqlite";
    return name;
}

Result<std::filesystem::path> free_backup_path(const std::filesystem::path& directory,
                                               std::chrono::system_clock::time_point when) {
    for (int attempt = 1; attempt <= kMaxBackupsPerMinute; ++attempt) {
        auto path = directory / backup_file_name(when, attempt);
        if (!name_is_taken(path)) return path;
    }
    return fail("Too many backups this minute (" + backup_file_name(when, 1) + " and " +
                std::to_string(kMaxBackupsPerMinute - 1) + " more); try again in a minute.");
}

Status write_backup(Store& store, const std::filesystem::path& backup) {
    // Left over only by a backup cut short by a crash: the instance lock
    // says nobody else is writing it.
    const auto partial = std::filesystem::path(backup.string() + ".partial");
    remove_partial(partial);
    if (auto copied = store.write_copy(partial.string()); !copied) {
        remove_partial(partial);
        return fail("Backup " + backup.filename().string() + " failed: " + copied.error());
    }
    if (auto flushed = flush_to_disk(partial, O_RDONLY); !flushed) {
        remove_partial(partial);
        return flushed;
    }
    // link() refuses an existing name, where rename() would replace it.
    if (::link(partial.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        remove_partial(partial);
        return fail("Backup " + backup.filename().string() + ": " + os_text(error));
    }
    remove_partial(partial);
    if (auto flushed = flush_to_disk(backup.parent_path(), O_RDONLY | O_DIRECTORY); !flushed) {
        remove_quietly(backup);
        return flushed;
    }
    return {};
}

void remove_backup_leftovers(const std::filesystem::path& directory) {
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(directory, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        // A directory of that name is nobody's copy; a link is removed itself, never what it names.
        if (is_backup_leftover(entry->path().filename().string()) && !entry->is_directory(error)) {
            remove_quietly(entry->path());
        }
    }
}

Result<std::uintmax_t> free_disk_space(const std::filesystem::path& directory) {
    std::error_code error;
    const auto space = std::filesystem::space(directory, error);
    if (error) return fail("Cannot read the free disk space: " + error.message());
    return space.available;
}

Status check_room_for_backup(std::uintmax_t save_bytes, std::uintmax_t free_bytes) {
    const auto floor = std::max(kBackupSpaceFactor * save_bytes, kMinFreeAfterBackup);
    if (free_bytes < save_bytes || free_bytes - save_bytes < floor) {
        return fail("Not enough free disk space for a backup of the current save.");
    }
    return {};
}

}  // namespace vantorr
