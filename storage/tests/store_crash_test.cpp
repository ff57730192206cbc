// A process killed in the middle of saving must leave a save that opens and
// loads, equal to one complete world it saved: never a mix of two saves, and
// side tables that belong to the same save as the world row.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "full_size_world.hpp"
#include "json_write.hpp"
#include "saved_rows.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// The world saved at `round`. Every round changes the world row, the number
// of event rows and the number of report rows, so a save assembled from two
// rounds matches neither. The tick tells the round back.
World world_of_round(const World& base, u64 round) {
    World world = base;
    world.tick = base.tick + round;
    world.cash = static_cast<i64>(round);
    for (u64 i = 0; i < round % 7; ++i) world.events.pop_front();
    world.reports.resize(round % (kMaxReports + 1));
    return world;
}

// The child's whole life: save round after round, and report each finished
// save with one byte on `done`, until it is killed.
[[noreturn]] void save_until_killed(const std::string& path, const World& base, u64 first_round, int done) {
    auto store = Store::open(path);
    if (!store) _exit(2);
    for (u64 round = first_round;; ++round) {
        if (!store.value().save(world_of_round(base, round))) _exit(3);
        const char byte = 1;
        if (write(done, &byte, 1) != 1) _exit(4);
    }
}

std::string integrity_check(const std::string& path) {
    auto connection = testing::raw_connection(path);
    auto check = sqlite::Statement::prepare(connection, "PRAGMA integrity_check");
    if (!check) return check.error();
    auto row = check.value().step();
    if (!row || !row.value()) return "no result";
    return check.value().column_text(0);
}

// Opens and loads as the next start-up would, and returns the round found
// (0: nothing saved yet).
u64 check_survivor(const std::string& path, const World& base) {
    EXPECT_EQ(integrity_check(path), "ok");
    auto store = Store::open(path);
    EXPECT_TRUE(store) << store.error();
    if (!store) return 0;
    auto loaded = store.value().load();
    EXPECT_TRUE(loaded) << loaded.error();
    if (!loaded) return 0;

    const World& world = loaded.value();
    const World expected = world.tick == 0 ? starting_world() : world_of_round(base, world.tick - base.tick);
    EXPECT_EQ(to_json(world), to_json(expected)) << "loaded world at tick " << world.tick;
    const bool saved = world.tick != 0;
    EXPECT_EQ(testing::event_rows(path), saved ? testing::expected_event_rows(expected) : testing::event_rows(path));
    EXPECT_EQ(testing::report_rows(path), saved ? testing::expected_report_rows(expected) : testing::report_rows(path));
    return saved ? world.tick - base.tick : 0;
}

TEST(StoreCrash, KillingASavingProcessAtRandomMomentsNeverLeavesAMixedOrBrokenSave) {
    constexpr int kKills = 20;
    // A kill ends the process, not the machine: the page cache survives it, so
    // memory-backed files show the same outcomes without waiting for fsync.
    testing::TempDir dir(testing::memory_directory());
    const auto path = dir.file("world.sqlite");
    const World base = test_support::full_size_world();
    std::mt19937 random(7);  // fixed: a failure can be replayed
    std::uniform_int_distribution<int> delay_ms(0, 40);

    u64 last_round = 0;
    for (int kill_number = 0; kill_number < kKills; ++kill_number) {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_ends[0]);
            save_until_killed(path, base, last_round + 1, pipe_ends[1]);
        }
        close(pipe_ends[1]);
        // Waits for one finished save, so the kill lands while saves run.
        char byte = 0;
        const bool child_saved = read(pipe_ends[0], &byte, 1) == 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipe_ends[0]);
        ASSERT_TRUE(child_saved) << "the saving child stopped on its own with status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const u64 round = check_survivor(path, base);
        if (::testing::Test::HasFailure()) FAIL() << "after kill " << kill_number;
        EXPECT_GT(round, last_round) << "a save the child had reported finished was lost";
        last_round = round;
    }
}

}  // namespace
}  // namespace vantorr
