/*
 * Tests what the new_run command does on disk: it copies the current save aside under a backup
 * name carrying the UTC minute, then replaces the save with the new run's first world. The NewRun
 * fixture starts a runtime on a save already played to tick 321 with distinctive cash, so the
 * backup and the new world can be told apart. Other tests cover refused arguments, a failed write
 * of the new world, too little free disk space, the naming and space rules on their own, and
 * start-up removal of copies cut short.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "json_write.hpp"
#include "run_settings.hpp"
#include "runtime_test_support.hpp"
#include "save_backup.hpp"
#include "save_file.hpp"
#include "starting_world.hpp"
#include "store.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::must_reply;
using testing::SaveFile;
using test_support::TempDirectory;

// Lists the plain names of every entry, files and links alike, as a set so before-and-after
// comparisons ignore order.
std::set<std::string> file_names(const std::filesystem::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
    return names;
}

// Keeps only names of the pattern world-*.sqlite; the save world.sqlite has no dash after world,
// so it is left out.
std::set<std::string> backups_in(const std::filesystem::path& directory) {
    std::set<std::string> backups;
    for (const auto& name : file_names(directory)) {
        if (name.starts_with("world-") && name.ends_with(".sqlite")) backups.insert(name);
    }
    return backups;
}

// Opens a store file and loads its world, recording a failure and returning a default World if
// either step fails, so callers can compare without checking first.
World load_world(const std::filesystem::path& file) {
    auto store = Store::open(file.string());
    EXPECT_TRUE(store) << store.error();
    if (!store) return {};
    auto world = store.value().load();
    EXPECT_TRUE(world) << world.error();
    return world ? world.value() : World{};
}

// A runtime on a save that has been played a while: a new run must be
// told apart from the world it replaces.
class NewRun : public ::testing::Test {
protected:
    void SetUp() override {
        World played = starting_world();
        // A tick of 321 and cash of 987,000,000 mark the played world as different from any fresh
        // one.
        played.tick = 321;
        played.cash = 987'000'000;
        testing::write_save(temp.path(), played);
        runtime = testing::must_start(temp.path());
        ASSERT_TRUE(runtime);
    }

    std::filesystem::path save_path() const { return temp.path() / kSaveFileName; }

    TempDirectory temp;
    std::shared_ptr<Runtime> runtime;
};

TEST_F(NewRun, BadArgumentsAnswerOneLineAndChangeNothing) {
    struct Case {
        const char* why;
        json arguments;
        std::string expected;
    };
    const Case cases[] = {
        {"unknown rule set", {{"ruleset", "arcade"}}, "Unknown rule set \"arcade\": use classic or escalation."},
        {"rule set not text", {{"ruleset", 1}}, "Argument \"ruleset\" must be a string"},
        {"unknown pace", {{"ruleset", "escalation"}, {"pace", "slow"}}, "Unknown pace \"slow\": use standard or calm."},
        {"seed 0", {{"seed", 0}}, "Seed \"0\" is not a whole number from 1 to 18446744073709551615."},
        {"seed as words", {{"seed", "seven"}}, "Seed \"seven\" is not a whole number from 1 to 18446744073709551615."},
        {"negative seed", {{"seed", -3}}, "Seed \"-3\" is not a whole number from 1 to 18446744073709551615."},
        {"fractional seed", {{"seed", 1.5}}, "Seed \"1.5\" is not a whole number from 1 to 18446744073709551615."},
        {"misspelt key would start a run nobody asked for", {{"rulset", "escalation"}},
         "Unknown argument \"rulset\": use ruleset, pace or seed."},
        {"arguments not an object", json::array({"classic"}), "The run settings must be a JSON object"},
        {"null arguments", json(nullptr), "The run settings must be a JSON object"},
        {"a number for arguments", json(7), "The run settings must be a JSON object"},
        {"a line break in a value stays one line", {{"ruleset", "esc\nalation"}},
         "Unknown rule set \"esc alation\": use classic or escalation."},
    };
    // The view, the file names and the save log are taken once before all cases, so any case that
    // changed something fails the checks after the loop.
    const std::string view_before = runtime->command("get_world", json::object()).value();
    const auto files_before = file_names(temp.path());
    SaveFile save(save_path());
    save.record_saves();
    for (const auto& c : cases) {
        auto reply = runtime->command("new_run", c.arguments);
        ASSERT_FALSE(reply) << c.why;
        EXPECT_EQ(reply.error(), c.expected) << c.why;
        EXPECT_EQ(reply.error().find('\n'), std::string::npos) << c.why;
    }
    EXPECT_EQ(runtime->command("get_world", json::object()).value(), view_before);
    EXPECT_TRUE(save.saves().empty()) << "a refused new run writes nothing";
    EXPECT_EQ(file_names(temp.path()), files_before) << "and leaves no backup";
}

TEST_F(NewRun, KeepsTheOldWorldAsABackupAndPlaysTheNewOne) {
    // Still only in the write-ahead log when the new run starts: a plain
    // copy of the database file would miss it.
    must_reply(*runtime, "act", testing::act_arguments({{"type", "pause"}}));
    const RunSettings settings{RuleSet::escalation, Pace::calm, 7};
    const json view = must_reply(*runtime, "new_run", {{"ruleset", "escalation"}, {"pace", "calm"}, {"seed", 7}});
    EXPECT_EQ(view["tick"], 0);

    auto expected = new_run_world(settings);
    ASSERT_TRUE(expected) << expected.error();
    // The save is read back through Store and compared as JSON with a world built straight from
    // the same settings.
    EXPECT_EQ(world_to_json(load_world(save_path())), world_to_json(expected.value()))
        << "the save holds the new run's first world";
    EXPECT_EQ(runtime->current_tick(), 0u);

    const auto backups = backups_in(temp.path());
    ASSERT_EQ(backups.size(), 1u);
    const World old = load_world(temp.path() / *backups.begin());
    EXPECT_EQ(old.tick, 321u);
    EXPECT_EQ(old.cash, 987'000'000);
    EXPECT_TRUE(old.paused) << "the backup holds the world as it was when the run started";
    // A finished backup leaves no file of its name with .partial added.
    EXPECT_FALSE(std::filesystem::exists(temp.path() / (*backups.begin() + ".partial")));

    // Starting over again in the same minute keeps both backups.
    must_reply(*runtime, "new_run", json::object());
    // Both runs fall in the same minute, so the second backup takes a numbered name instead of
    // overwriting the first.
    EXPECT_EQ(backups_in(temp.path()).size(), 2u);
    EXPECT_EQ(world_to_json(load_world(save_path())), world_to_json(starting_world()))
        << "no arguments: classic, standard, the default seed";
}

TEST_F(NewRun, AFailedSaveOfTheNewWorldLeavesTheOldOnePlayingAndNoBackup) {
    SaveFile save(save_path());
    // Refuses only a save that goes back in time: the old world's own save
    // passes, the new world's (tick 0) does not.
    save.exec(std::string("CREATE TRIGGER refuse_new_run BEFORE UPDATE ON world_snapshot WHEN new.tick < old.tick "
                          "BEGIN SELECT RAISE(ABORT, '") +
              testing::kRefusedWriteText + "'); END;");
    const auto files_before = file_names(temp.path());

    // The refusal is the database's abort message passed through, and the runtime's tick, the
    // saved world and the directory's file names all stay as they were.
    auto reply = runtime->command("new_run", {{"ruleset", "classic"}});
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), testing::kRefusedWriteText);
    EXPECT_EQ(runtime->current_tick(), 321u);
    EXPECT_EQ(load_world(save_path()).tick, 321u);
    EXPECT_EQ(file_names(temp.path()), files_before);
}

TEST(BackupName, CarriesTheUtcMinuteAndNeverTakesAUsedName) {
    // 2026-12-17 08:12:59 UTC
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1797495179));
    // The number argument picks the name: 1 gives the bare minute name, higher numbers add a dash
    // and the number.
    EXPECT_EQ(backup_file_name(when, 1), "world-2026-12-17T0812.sqlite");
    EXPECT_EQ(backup_file_name(when, 3), "world-2026-12-17T0812-3.sqlite");

    TempDirectory temp;
    std::ofstream(temp.path() / "world-2026-12-17T0812.sqlite") << "an earlier backup";
    // The bare name and -2 are taken, one by a file and one by a link to nothing, so
    // free_backup_path moves on to -3.
    std::filesystem::create_symlink("nowhere", temp.path() / "world-2026-12-17T0812-2.sqlite");
    auto path = free_backup_path(temp.path(), when);
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(path.value().filename(), "world-2026-12-17T0812-3.sqlite") << "a dangling link takes its name too";
}

TEST_F(NewRun, TooLittleFreeDiskSpaceIsRefusedAndChangesNothing) {
    const auto save_bytes = std::filesystem::file_size(save_path());
    std::uintmax_t free_bytes = 0;
    runtime.reset();
    // The runtime is restarted with a free-space function reading free_bytes by reference, so each
    // case sets the free space just before its call.
    auto started = Runtime::start(temp.path(), [&](const std::filesystem::path&) -> Result<std::uintmax_t> {
        return free_bytes;
    });
    ASSERT_TRUE(started) << started.error();
    runtime = started.value();
    const std::string view_before = runtime->command("get_world", json::object()).value();
    const auto files_before = file_names(temp.path());
    SaveFile save(save_path());
    save.record_saves();
    // Just short of the floor (256 MB, the save being far smaller than 1/20 of it), then none at all.
    for (const std::uintmax_t space : {save_bytes + kMinFreeAfterBackup - 1, std::uintmax_t{0}}) {
        free_bytes = space;
        auto reply = runtime->command("new_run", {{"ruleset", "escalation"}});
        ASSERT_FALSE(reply) << space;
        EXPECT_EQ(reply.error(), "Not enough free disk space for a backup of the current save.");
    }
    EXPECT_EQ(runtime->command("get_world", json::object()).value(), view_before);
    EXPECT_TRUE(save.saves().empty()) << "a refused new run writes nothing";
    EXPECT_EQ(file_names(temp.path()), files_before) << "and leaves no backup";

    // save_bytes + kMinFreeAfterBackup is the least free space that passes: one byte less was
    // refused above, this amount makes a backup.
    free_bytes = save_bytes + kMinFreeAfterBackup;
    must_reply(*runtime, "new_run", json::object());
    EXPECT_EQ(backups_in(temp.path()).size(), 1u) << "exactly at the floor the backup is made";
}

// The copy must fit and still leave the larger of 20 times the save and 256 MB: a 1 MB save needs
// 1 + 256 = 257 MB free, a 100 MB save needs 100 + 2000 = 2100 MB, and an empty save needs 256 MB.
TEST(BackupSpace, LeavesTwentyTimesTheSaveOr256MegabytesWhicheverIsMore) {
    const std::uintmax_t mb = 1ull << 20;
    const struct {
        std::uintmax_t save, free;
        bool room;
    } cases[] = {
        {1 * mb, 257 * mb, true},        {1 * mb, 257 * mb - 1, false}, {100 * mb, 2100 * mb, true},
        {100 * mb, 2100 * mb - 1, false}, {100 * mb, 50 * mb, false},    {0, 256 * mb, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_room_for_backup(c.save, c.free).ok(), c.room) << c.save << " " << c.free;
    }
}

TEST(BackupLeftovers, StartUpRemovesTheTemporariesOfACopyCutShort) {
    TempDirectory temp;
    testing::write_save(temp.path(), starting_world());
    // The kept names resemble leftovers without being one: a .partial file with another stem, a
    // finished backup, and a name with text after .partial.
    const std::set<std::string> kept{"world.sqlite", "world-2026-12-17T0812.sqlite", "notes.sqlite.partial",
                                     "world-2026-12-17T0812.sqlite.partial.txt"};
    for (const auto& name : kept) {
        if (!std::filesystem::exists(temp.path() / name)) std::ofstream(temp.path() / name) << "kept";
    }
    // A backup name with .partial added, and the same with -journal after it, are the leftovers
    // start-up must remove.
    for (const auto* name : {"world-2026-12-17T0812-2.sqlite.partial", "world-2026-12-17T0812-2.sqlite.partial-journal"}) {
        std::ofstream(temp.path() / name) << "a copy cut short by a crash";
    }
    // A directory with a leftover's name is kept, so only files are removed.
    std::filesystem::create_directory(temp.path() / "world-a.sqlite.partial");
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);
    auto names = file_names(temp.path());
    // The save's own companions: its lock, its write-ahead log.
    std::erase_if(names, [](const std::string& name) { return name != "world.sqlite" && name.starts_with("world.sqlite"); });
    auto expected = kept;
    expected.insert("world-a.sqlite.partial");
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace vantorr
