// Saves that break what the game itself guarantees: each is refused by load
// with "Save could not be read: " and what is wrong, in one line of valid
// UTF-8, and the start-up that tried it leaves the file byte for byte as it
// was, whichever journal mode the file is in.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "json_write.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using testing::database_bytes;
using testing::TempDir;

// The JSON library refuses to write text that is not valid UTF-8; that makes
// it an independent judge of the error lines.
bool is_valid_utf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

enum class Journal { WriteAheadLog, Rollback };

// A file holding one good save in the given journal mode, with its world
// then replaced by `state_json`.
void write_damaged_save(const std::string& path, Journal journal, const std::string& state_json) {
    {
        auto store = Store::open(path);
        ASSERT_TRUE(store) << store.error();
        ASSERT_TRUE(store.value().save(starting_world()));
    }
    if (journal == Journal::Rollback) testing::execute_raw(path, "PRAGMA journal_mode = DELETE;");
    testing::plant_state_json(path, state_json);
}

std::string edited_starting_world(const std::function<void(nlohmann::json&)>& edit) {
    auto json = nlohmann::json::parse(to_json(starting_world()));
    edit(json);
    return json.dump();
}

TEST(StoreDamagedSave, EachIsRefusedWithItsLineAndTheFileIsLeftByteIdentical) {
    const auto many_events = edited_starting_world([](nlohmann::json& json) {
        auto event = json["events"][0];
        json["events"] = nlohmann::json::array();
        for (int id = 1; id <= 200'000; ++id) {
            event["id"] = id;
            json["events"].push_back(event);
        }
        json["next_event"] = 200'001;
    });
    // The two largest saves take seconds each under the sanitizers; they run
    // in the rollback journal only, where a refused start used to change the
    // file. Every other case runs in both modes.
    const struct {
        const char* why;
        std::string state_json;
        std::string text;
        bool rollback_only = false;
    } cases[] = {
        {"cash at the 64-bit maximum",
         edited_starting_world([](auto& json) { json["cash"] = std::numeric_limits<i64>::max(); }),
         "Save could not be read: amount at cash is out of range: 9223372036854775807, at most \xC2\xB1"
         "9007199254740991"},
        {"200,000 events", many_events, "Save could not be read: events has 200000 entries; the game keeps at most 600",
         true},
        {"next_event at the maximum",
         edited_starting_world([](auto& json) { json["next_event"] = std::numeric_limits<u64>::max(); }),
         "Save could not be read: value at next_event leaves no room to grow: 18446744073709551615, at most "
         "9007199254740991"},
        {"duplicate server ids",
         edited_starting_world([](auto& json) { json["servers"].push_back(json["servers"][0]); }),
         "Save could not be read: duplicate server id `WEB-01` at servers[1].id"},
        {"a 50 MB string",
         edited_starting_world([](auto& json) { json["events"][0]["message"] = std::string(50'000'000, 'm'); }),
         "Save could not be read: text at events[0].message is 50000000 bytes long; at most 1024", true},
        {"invalid UTF-8 inside a string", "{\"tick\": 1, \"identity\": \"\xFF\xFE\"}",
         "Save could not be read: parse error at line 1, column 26: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"\xEF\xBF\xBD'"},
        {"invalid UTF-8 in an unknown server kind",
         edited_starting_world([](auto& json) { json["servers"][0]["kind"] = "main\xC3\xA9"; }) + "\xFF",
         "Save could not be read: parse error at line 1, column *"},
    };
    for (const auto journal : {Journal::WriteAheadLog, Journal::Rollback}) {
        const char* mode = journal == Journal::Rollback ? " (rollback journal)" : " (write-ahead log)";
        for (const auto& row : cases) {
            if (row.rollback_only && journal != Journal::Rollback) continue;
            TempDir dir;
            const auto path = dir.file("world.sqlite");
            write_damaged_save(path, journal, row.state_json);
            const auto before = database_bytes(path);
            {
                auto store = Store::open(path);
                ASSERT_TRUE(store) << row.why << mode << ": " << store.error();
                auto loaded = store.value().load();
                ASSERT_FALSE(loaded) << row.why << mode;
                if (row.text.ends_with("*")) {
                    EXPECT_TRUE(loaded.error().starts_with(row.text.substr(0, row.text.size() - 1)))
                        << row.why << mode << ": " << loaded.error();
                } else {
                    EXPECT_EQ(loaded.error(), row.text) << row.why << mode;
                }
                EXPECT_TRUE(is_valid_utf8(loaded.error())) << row.why << mode;
                EXPECT_EQ(loaded.error().find('\n'), std::string::npos) << row.why << mode;
            }
            EXPECT_EQ(database_bytes(path), before) << row.why << mode << ": the refused start changed the file";
        }
    }
}

// The deferred preparation: a rollback-journal save that loads is switched to
// the write-ahead log by its first save, and keeps its world.
TEST(StoreDamagedSave, AGoodRollbackJournalSaveIsAdoptedByItsFirstSave) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    World world = starting_world();
    world.tick = 4321;
    {
        auto store = Store::open(path);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store.value().save(world));
    }
    testing::execute_raw(path, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 0;");

    auto store = Store::open(path);
    ASSERT_TRUE(store) << store.error();
    auto loaded = store.value().load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), world);
    ASSERT_TRUE(store.value().save(loaded.value()));

    auto raw = testing::raw_connection(path);
    auto mode = sqlite::Statement::prepare(raw, "PRAGMA journal_mode");
    ASSERT_TRUE(mode && mode.value().step());
    EXPECT_EQ(mode.value().column_text(0), "wal");
    auto version = sqlite::Statement::prepare(raw, "PRAGMA user_version");
    ASSERT_TRUE(version && version.value().step());
    EXPECT_EQ(version.value().column_integer(0), 1);
}

}  // namespace
}  // namespace vantorr
