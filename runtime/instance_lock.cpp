#include "instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace vantorr {

namespace {

std::string os_error_text(int error) { return std::generic_category().message(error); }

}  // namespace

Result<InstanceLock> InstanceLock::acquire(const std::filesystem::path& data_directory) {
    const auto path = data_directory / kInstanceLockFileName;
    // flock rather than fcntl locks: flock belongs to the open file, so a
    // second start inside the same process is refused as well, and closing
    // some other descriptor of the file cannot drop it by accident.
    int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return fail(os_error_text(errno));
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        ::close(descriptor);
        if (error == EWOULDBLOCK) return fail(kAlreadyRunning);
        return fail(os_error_text(error));
    }
    return InstanceLock(descriptor);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

// Closing the only descriptor of the open file releases the lock.
InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace vantorr
