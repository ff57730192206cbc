#include "save_backup.hpp"

#include <fcntl.h>
#include <unistd.h>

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
    remove_quietly(partial);
    if (auto copied = store.write_copy(partial.string()); !copied) {
        remove_quietly(partial);
        return fail("Backup " + backup.filename().string() + " failed: " + copied.error());
    }
    if (auto flushed = flush_to_disk(partial, O_RDONLY); !flushed) {
        remove_quietly(partial);
        return flushed;
    }
    // link() refuses an existing name, where rename() would replace it.
    if (::link(partial.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        remove_quietly(partial);
        return fail("Backup " + backup.filename().string() + ": " + os_text(error));
    }
    remove_quietly(partial);
    if (auto flushed = flush_to_disk(backup.parent_path(), O_RDONLY | O_DIRECTORY); !flushed) {
        remove_quietly(backup);
        return flushed;
    }
    return {};
}

}  // namespace vantorr
