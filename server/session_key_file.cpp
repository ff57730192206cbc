#include "session_key_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "random_secret.hpp"

namespace vantorr::web {
namespace {

std::string os_error_text() { return std::generic_category().message(errno); }

class Descriptor {
public:
    explicit Descriptor(int value) : value_(value) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (value_ >= 0) ::close(value_);
    }
    int get() const { return value_; }

private:
    int value_;
};

bool is_private_file_of_this_user(int descriptor) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) return false;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The stored secret, or nullopt when the file cannot be trusted or read as one.
std::optional<std::string> read_stored_key(const std::filesystem::path& path) {
    // O_NOFOLLOW: a link planted in the directory must not choose the file.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0 || !is_private_file_of_this_user(file.get())) return std::nullopt;
    std::string text(kSecretLength + 1, '\0');
    const auto got = ::read(file.get(), text.data(), text.size());
    if (got < 0) return std::nullopt;
    text.resize(static_cast<std::size_t>(got));
    if (!is_secret_text(text)) return std::nullopt;
    return text;
}

// Writes a private temporary file and renames it over the key file, so a
// reader never sees half a key and a link in the way is replaced, not followed.
Status write_key(const std::filesystem::path& path, const std::string& secret) {
    std::string temporary = path.string() + ".XXXXXX";
    Descriptor file(::mkstemp(temporary.data()));  // created with mode 0600
    if (file.get() < 0) return fail("Cannot write the session key: " + os_error_text());
    const auto written = ::write(file.get(), secret.data(), secret.size());
    if (written != static_cast<ssize_t>(secret.size()) || ::fsync(file.get()) != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        const auto text = os_error_text();
        ::unlink(temporary.c_str());
        return fail("Cannot write the session key: " + text);
    }
    return {};
}

}  // namespace

Result<std::string> load_or_create_session_key(const std::filesystem::path& data_directory) {
    const auto path = data_directory / kSessionKeyFileName;
    if (auto stored = read_stored_key(path)) return *stored;
    auto secret = random_secret();
    if (!secret) return fail(secret.error());
    if (auto written = write_key(path, secret.value()); !written) return fail(written.error());
    return secret;
}

}  // namespace vantorr::web
