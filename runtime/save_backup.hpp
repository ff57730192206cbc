#pragma once
// The backup a new run leaves of the world it replaces: a copy of the save,
// beside it, named with the time it was made ("world-2026-12-17T0812.sqlite",
// UTC). A backup never replaces another file: a second one in the same
// minute is "world-2026-12-17T0812-2.sqlite", and so on.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "result.hpp"
#include "store.hpp"

namespace vantorr {

// The name of the `attempt`-th backup made at `when` (attempt 1 has no suffix).
std::string backup_file_name(std::chrono::system_clock::time_point when, int attempt);

// The first backup name for `when` that nothing in `directory` uses yet;
// fails after 99 taken names, with a line naming the first one.
Result<std::filesystem::path> free_backup_path(const std::filesystem::path& directory,
                                               std::chrono::system_clock::time_point when);

// Copies the store's database to `backup`, which must not exist: first into
// a temporary file beside it, flushed to the disk, then linked under its
// name, which fails rather than replace a file that appeared meanwhile. On
// failure nothing is left behind but what was there before. The caller holds
// the save's instance lock, so no other program makes backups here.
[[nodiscard]] Status write_backup(Store& store, const std::filesystem::path& backup);

// Removes, from the save's directory, what a backup cut short by a crash left
// there: its temporary copy ("world-….sqlite.partial") and SQLite's journal of
// that copy ("world-….sqlite.partial-journal"). Called at start-up, under
// the instance lock, when no copy can be running. Names of any other form,
// and what cannot be removed, are left alone.
void remove_backup_leftovers(const std::filesystem::path& directory);

// The free space a backup may not dip below: 20 times the save's size, and
// never less than 256 MB, so that the backups of many new runs cannot fill
// the disk under the save (whose next write would then fail).
inline constexpr std::uintmax_t kBackupSpaceFactor = 20;
inline constexpr std::uintmax_t kMinFreeAfterBackup = 256ull << 20;

// Free space for an unprivileged user on the file system holding `directory`.
using FreeSpace = std::function<Result<std::uintmax_t>(const std::filesystem::path& directory)>;
Result<std::uintmax_t> free_disk_space(const std::filesystem::path& directory);

// Refused with "Not enough free disk space for a backup of the current save."
// when a copy of `save_bytes` would leave less than the floor above.
[[nodiscard]] Status check_room_for_backup(std::uintmax_t save_bytes, std::uintmax_t free_bytes);

}  // namespace vantorr
