#include "data_directory.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace vantorr {

namespace {

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// A login without HOME (a service manager, a stripped environment) still has
// a home directory in the password database.
std::optional<std::string> home_from_password_database() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    if (found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
    return std::string(found->pw_dir);
}

}  // namespace

Result<std::filesystem::path> data_directory_from(const std::optional<std::string>& xdg_data_home,
                                                  const std::optional<std::string>& home) {
    // The XDG rules ignore a relative XDG_DATA_HOME: it would move with the
    // working directory.
    if (xdg_data_home && std::filesystem::path(*xdg_data_home).is_absolute()) {
        return std::filesystem::path(*xdg_data_home) / kApplicationIdentifier;
    }
    if (home && !home->empty()) {
        return std::filesystem::path(*home) / ".local" / "share" / kApplicationIdentifier;
    }
    return fail("No per-user data directory: neither XDG_DATA_HOME nor a home directory is known");
}

Result<std::filesystem::path> default_data_directory() {
    auto home = environment("HOME");
    if (!home) home = home_from_password_database();
    return data_directory_from(environment("XDG_DATA_HOME"), home);
}

Status create_data_directory(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return fail(error.message());
    // create_directories accepts an existing path of any type; a file in the
    // directory's place must fail here rather than later with a stranger text.
    if (!std::filesystem::is_directory(directory, error)) {
        return fail(std::make_error_code(std::errc::not_a_directory).message());
    }
    return {};
}

}  // namespace vantorr
