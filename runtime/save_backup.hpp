#pragma once
// The backup a new run leaves of the world it replaces: a copy of the save,
// beside it, named with the time it was made ("world-2026-12-17T0812.sqlite",
// UTC). A backup never replaces another file: a second one in the same
// minute is "world-2026-12-17T0812-2.sqlite", and so on.

#include <chrono>
#include <filesystem>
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

}  // namespace vantorr
