#include "world_save.hpp"

#include <system_error>

#include "data_directory.hpp"
#include "instance_lock.hpp"
#include "store.hpp"

namespace vantorr {

Status save_world(const World& world, const std::filesystem::path& data_directory) {
    // An absolute path keeps a relative directory that begins with "file:"
    // from being read as an SQLite URI by Store::open.
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::absolute(data_directory, error);
    if (error) return fail(error.message());
    if (auto created = create_data_directory(directory); !created) return created;
    // A save a running game holds open is not replaced under it: that game
    // would overwrite it at its next autosave anyway. The lock is held until
    // the store is closed.
    auto lock = InstanceLock::acquire(directory);
    if (!lock) return fail(lock.error());
    auto store = Store::open((directory / kSaveFileName).string());
    if (!store) return fail(store.error());
    // The store closes its connection when it goes out of scope, so the file
    // is complete (write-ahead log checkpointed) before the next command.
    return store.value().save(world);
}

}  // namespace vantorr
