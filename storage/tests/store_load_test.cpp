// Store::load: what a saved row turns into, the texts of every way a save can
// be unreadable, and the promise that a failed load leaves the file alone.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "full_size_world.hpp"
#include "json_write.hpp"
#include "store.hpp"
#include "test_files.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using testing::database_bytes;
using testing::TempDir;

// A file holding one good save of `world`, with every connection closed.
void save_once(const std::string& path, const World& world) {
    auto store = Store::open(path);
    ASSERT_TRUE(store) << store.error();
    ASSERT_TRUE(store.value().save(world));
}

// The save of `world` with its JSON edited by `edit` before it is planted.
void plant_edited_world(const std::string& path, const World& world,
                        const std::function<void(nlohmann::json&)>& edit) {
    save_once(path, world);
    auto json = nlohmann::json::parse(to_json(world));
    edit(json);
    testing::plant_state_json(path, json.dump());
}

TEST(StoreLoad, FullSizeWorldRoundTripsToIdenticalJson) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    const World world = test_support::full_size_world();
    save_once(path, world);

    auto store = Store::open(path);
    ASSERT_TRUE(store);
    auto loaded = store.value().load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(to_json(loaded.value()), to_json(world));
    EXPECT_EQ(loaded.value(), world);
}

TEST(StoreLoad, FieldsAddedAfterAnOlderSaveTakeTheirDefaults) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    World world = test_support::full_size_world();
    world.identity = {"office-lab", "someone", WorldMode::Hosted};
    plant_edited_world(path, world, [](nlohmann::json& json) {
        json.erase("identity");
        json.erase("campaign");
    });

    auto store = Store::open(path);
    ASSERT_TRUE(store);
    auto loaded = store.value().load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value().identity, WorldIdentity{});
    EXPECT_FALSE(loaded.value().campaign.has_value());
    EXPECT_EQ(loaded.value().events, world.events);
}

// Start-up on an unreadable save: open, a failed load, and the process ends.
// Nothing in that sequence writes, so the player's save survives byte for
// byte for a fix.
// A `text` ending in '*' is matched as a prefix: the rest is the JSON
// library's own wording.
void expect_failed_load_leaves_file(const std::string& path, const std::string& text, const char* why) {
    const auto before_open = database_bytes(path);
    {
        auto store = Store::open(path);
        ASSERT_TRUE(store) << why << ": " << store.error();
        const auto before_load = database_bytes(path);
        auto loaded = store.value().load();
        ASSERT_FALSE(loaded) << why;
        if (text.ends_with("*")) {
            const auto prefix = text.substr(0, text.size() - 1);
            EXPECT_TRUE(loaded.error().starts_with(prefix)) << why << ": " << loaded.error();
        } else {
            EXPECT_EQ(loaded.error(), text) << why;
        }
        EXPECT_EQ(database_bytes(path), before_load) << why << ": load wrote to the file";
    }
    EXPECT_EQ(database_bytes(path), before_open) << why;
}

// Every way a present save can be unreadable, each with its exact text.
TEST(StoreLoad, UnreadableSavesFailWithTheirTextAndLeaveTheFileByteIdentical) {
    using Arrange = std::function<void(const std::string& path)>;
    const auto edited = [](std::function<void(nlohmann::json&)> edit, World world = starting_world()) -> Arrange {
        return [edit, world](const std::string& path) { plant_edited_world(path, world, edit); };
    };
    const auto raw = [](sqlite::Sql sql) -> Arrange {
        return [sql](const std::string& path) {
            save_once(path, starting_world());
            testing::execute_raw(path, sql);
        };
    };
    const struct {
        const char* why;
        Arrange arrange;
        std::string text;
    } cases[] = {
        {"row written by a newer layout", raw("UPDATE world_snapshot SET format_version = 2"),
         "Unsupported save format; existing save was not modified."},
        {"row format too large for u32", raw("UPDATE world_snapshot SET format_version = 4294967297"),
         "integer 4294967297 out of range for an unsigned 32-bit integer at world_snapshot.format_version"},
        {"row format negative", raw("UPDATE world_snapshot SET format_version = -1"),
         "integer -1 out of range for an unsigned 32-bit integer at world_snapshot.format_version"},
        {"row format not a number", raw("UPDATE world_snapshot SET format_version = 'one'"),
         "world_snapshot.format_version is not an integer"},
        {"state stored as a blob",
         raw("PRAGMA ignore_check_constraints = ON; UPDATE world_snapshot SET state_json = x'7b7d'"),
         "world_snapshot.state_json is not text"},
        {"world JSON from a newer program", edited([](auto& json) { json["format_version"] = 2; }),
         "Unsupported world format"},
        {"required field missing", edited([](auto& json) { json.erase("cash"); }),
         "Save could not be read: missing field `cash`"},
        {"wrong type", edited([](auto& json) { json["servers"][0]["traffic"] = "busy"; }),
         "Save could not be read: invalid type at servers[0].traffic: expected an unsigned integer, found a string"},
        {"unknown server kind", edited([](auto& json) { json["servers"][0]["kind"] = "mainframe"; }),
         "Save could not be read: unknown server kind `mainframe` at servers[0].kind"},
        {"campaign by an unknown persona",
         edited([](auto& json) { json["campaign"]["attacker"] = "ghost"; }, test_support::full_size_world()),
         "Save could not be read: unknown attacker `ghost` at campaign.attacker"},
    };
    for (const auto& row : cases) {
        TempDir dir;
        const auto path = dir.file("world.sqlite");
        row.arrange(path);
        expect_failed_load_leaves_file(path, row.text, row.why);
    }
}

TEST(StoreLoad, BrokenJsonSyntaxNamesWhereTheParserStopped) {
    TempDir dir;
    const auto path = dir.file("world.sqlite");
    save_once(path, starting_world());
    testing::plant_state_json(path, "{\"tick\": 5,\n \"cash\": }");
    expect_failed_load_leaves_file(path, "Save could not be read: parse error at line 2, column 10*", "broken syntax");
}

}  // namespace
}  // namespace vantorr
