/*
 * Checks `Runtime::start` on a data directory. On a first launch it must create the directory and
 * save the starting world. A valid save must be continued and rewritten exactly once. Saves it
 * cannot read must be refused without changing a byte or leaving a write-ahead log. A directory
 * that cannot be made must fail with the system's error text. A second start on a save that is in
 * use must be refused and must touch nothing, whether it comes from the same process or another
 * one.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "runtime_test_support.hpp"
#include "save_file.hpp"
#include "temp_directory.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using testing::file_bytes;
using testing::must_start;
using testing::SaveFile;
using test_support::TempDirectory;

TEST(Startup, FirstLaunchCreatesTheDirectoryAndSavesTheStartingWorld) {
    TempDirectory temp;
    // The nested path does not exist yet, so start has to create every level of it.
    const auto directory = temp.path() / "share" / "dev.vantorr.desktop";
    auto runtime = must_start(directory);
    ASSERT_TRUE(runtime);

    EXPECT_EQ(runtime->current_tick(), 0u);
    SaveFile save(directory / "world.sqlite");
    EXPECT_EQ(save.snapshot_ticks(), std::vector<long long>{0});
    // The starting world is saved with exactly one security event.
    EXPECT_EQ(save.integers("SELECT count(*) FROM security_events"), std::vector<long long>{1});
}

TEST(Startup, ContinuesAValidSaveAndRewritesItOnce) {
    TempDirectory temp;
    World saved = starting_world();
    saved.tick = 37;
    saved.cash = 1'234'000'000;
    testing::write_save(temp.path(), saved);
    SaveFile save(temp.path() / "world.sqlite");
    save.record_saves();

    auto runtime = must_start(temp.path());
    ASSERT_TRUE(runtime);
    EXPECT_EQ(runtime->current_tick(), 37u);
    EXPECT_EQ(save.saves(), std::vector<long long>{37});
    EXPECT_EQ(testing::must_reply(*runtime, "get_world")["cash"], 1'234'000'000);
}

TEST(Startup, NeverOverwritesASaveItCannotRead) {
    struct Case {
        const char* why;
        const char* damage;
        std::string expected_prefix;
    };
    const Case cases[] = {
        {"made by a newer version", "PRAGMA user_version = 2", "This save was created by a newer version of Vantorr."},
        {"world JSON missing its fields", "UPDATE world_snapshot SET state_json = '{\"format_version\":1}'",
         "Save could not be read: "},
        {"newer row format", "UPDATE world_snapshot SET format_version = 2",
         "Unsupported save format; existing save was not modified."},
    };
    for (const auto& c : cases) {
        TempDirectory temp;
        const auto path = temp.path() / "world.sqlite";
        testing::write_save(temp.path(), starting_world());
        // The temporary SaveFile is closed at the end of this statement, before the file's bytes
        // are read.
        SaveFile(path).exec(c.damage);
        const auto before = file_bytes(path);

        auto runtime = Runtime::start(temp.path());
        ASSERT_FALSE(runtime) << c.why;
        EXPECT_EQ(runtime.error().rfind(c.expected_prefix, 0), 0u) << c.why << ": " << runtime.error();
        const auto after = file_bytes(path);
        EXPECT_TRUE(after == before) << c.why << ": the file changed";
        // Besides the bytes staying equal, no write-ahead log may be left beside the save.
        EXPECT_FALSE(std::filesystem::exists(temp.path() / "world.sqlite-wal")) << c.why;
    }
}

TEST(Startup, FailsWithTheSystemTextWhenTheDirectoryCannotBeMade) {
    TempDirectory temp;
    // A regular file stands where a directory would have to be made, so creating the path beneath
    // it fails with the system's "Not a directory" text.
    std::ofstream(temp.path() / "file") << "x";
    auto runtime = Runtime::start(temp.path() / "file" / "dev.vantorr.desktop");
    ASSERT_FALSE(runtime);
    EXPECT_EQ(runtime.error(), "Not a directory");
}

// Lists the directory's files with their contents, to show that nothing changed.
std::map<std::string, std::string> directory_contents(const std::filesystem::path& directory) {
    std::map<std::string, std::string> contents;
    // Lists only the top level, since `directory_iterator` does not recurse; each file name maps
    // to the file's bytes.
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        contents[entry.path().filename().string()] = file_bytes(entry.path());
    }
    return contents;
}

TEST(Startup, ASecondInstanceOnTheSameSaveIsRefusedAndTouchesNothing) {
    TempDirectory temp;
    auto first = must_start(temp.path());
    ASSERT_TRUE(first);
    const auto before = directory_contents(temp.path());

    auto second = Runtime::start(temp.path());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), "Vantorr is already running with this save.");
    EXPECT_EQ(directory_contents(temp.path()), before);

    // The refusal is not sticky: once the first instance is gone the save is free.
    first.reset();
    EXPECT_TRUE(must_start(temp.path()));
}

TEST(Startup, AnotherProcessHoldingTheSaveIsRefusedToo) {
    TempDirectory temp;
    auto first = must_start(temp.path());
    ASSERT_TRUE(first);

    // The child process tries to start on the save the parent holds. It exits with 0 only if it is
    // refused with the exact running text. `_exit` ends the child without running destructors or
    // atexit handlers, so the child's copy of the parent's runtime is never torn down.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto second = Runtime::start(temp.path());
        ::_exit(!second && second.error() == "Vantorr is already running with this save." ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process was not refused with the running text";
}

}  // namespace
}  // namespace vantorr
