#pragma once
// Exclusive use of a save: an advisory lock on a file beside the database,
// held for as long as the lock value lives (in the program: until the process
// ends, when the operating system releases it, even after a crash).

#include <filesystem>

#include "result.hpp"

namespace vantorr {

inline constexpr const char* kInstanceLockFileName = "world.sqlite.lock";
inline constexpr const char* kAlreadyRunning = "Vantorr is already running with this save.";

class InstanceLock {
public:
    // Takes the lock on "world.sqlite.lock" in `data_directory` (creating the
    // file) without waiting. Fails with kAlreadyRunning when another holder
    // has it, or with the operating system's text.
    static Result<InstanceLock> acquire(const std::filesystem::path& data_directory);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

}  // namespace vantorr
