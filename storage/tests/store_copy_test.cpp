// Store::write_copy: a copy of a save that is still being written through
// the write-ahead log, and a copy that would replace a file.

#include <gtest/gtest.h>

#include <fstream>

#include "json_write.hpp"
#include "starting_world.hpp"
#include "store.hpp"
#include "test_files.hpp"

namespace vantorr {
namespace {

using testing::open_store;
using testing::read_bytes;
using testing::TempDir;

TEST(StoreCopy, HoldsTheLastSaveEvenWhileItIsOnlyInTheLog) {
    TempDir dir;
    Store store = open_store(dir.file("world.sqlite"));
    World world = starting_world();
    world.tick = 77;
    world.cash = 5'000'000;
    ASSERT_TRUE(store.save(world));

    ASSERT_TRUE(store.write_copy(dir.file("copy.sqlite")));
    Store copy = open_store(dir.file("copy.sqlite"));
    auto loaded = copy.load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(world_to_json(loaded.value()), world_to_json(world));
}

TEST(StoreCopy, NeverReplacesAFile) {
    TempDir dir;
    Store store = open_store(dir.file("world.sqlite"));
    ASSERT_TRUE(store.save(starting_world()));
    // Another file, and another save: SQLite refuses each with its own text.
    std::ofstream(dir.path() / "notes.sqlite") << "someone else's file";
    {
        World other = starting_world();
        other.tick = 5;
        Store other_save = open_store(dir.file("other.sqlite"));
        ASSERT_TRUE(other_save.save(other));
    }
    for (const char* name : {"notes.sqlite", "other.sqlite"}) {
        const auto before = read_bytes(dir.path() / name);
        const Status copied = store.write_copy(dir.file(name));
        EXPECT_FALSE(copied) << name;
        EXPECT_EQ(read_bytes(dir.path() / name), before) << name;
    }
}

}  // namespace
}  // namespace vantorr
