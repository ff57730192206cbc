#pragma once
// Where the save lives: the per-user application-data directory joined with
// the application identifier, created on demand.

#include <filesystem>
#include <optional>
#include <string>

#include "result.hpp"

namespace vantorr {

inline constexpr const char* kApplicationIdentifier = "dev.vantorr.desktop";
inline constexpr const char* kSaveFileName = "world.sqlite";

// The data directory named by the XDG rules from the given environment: an
// absolute XDG_DATA_HOME, else HOME/.local/share; fails when neither names one.
Result<std::filesystem::path> data_directory_from(const std::optional<std::string>& xdg_data_home,
                                                  const std::optional<std::string>& home);

// The data directory of the user running the program (the environment, then
// the password database for the home directory).
Result<std::filesystem::path> default_data_directory();

// Creates the directory and its missing parents (0777 less the file-creation
// mask); an existing directory is fine. Fails with the operating system's text.
[[nodiscard]] Status create_data_directory(const std::filesystem::path& directory);

}  // namespace vantorr
