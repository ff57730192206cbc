/*
 * Tests the world's JSON save format end to end: the writers `world_to_json` and `to_json`, the
 * readers `parse_world_json` and `read_model`, and the further checks in `accept_world`. Most
 * tests serialise the starting world into an editable document, damage or strip one part, read it
 * back, and compare either the value or the error text. Error texts carry the problem and a
 * dotted, indexed path to it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "accept_world.hpp"
#include "full_size_world.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// Gives each test a plain json tree to edit; `nlohmann::json` sorts object keys, so tests that
// care about key order parse with `ordered_json` instead.
nlohmann::json starting_document() { return nlohmann::json::parse(world_to_json(starting_world())); }

// Folds a read into one string so table cases can check failures by prefix; a read that
// unexpectedly succeeds yields a text no expected error starts with.
std::string read_error(const nlohmann::json& document) {
    auto world = read_model<World>(document);
    return world ? std::string("(read fine)") : world.error();
}

// `ordered_json` keeps keys as the writer emitted them, so this pins the writer's field order.
TEST(WorldJson, TopLevelKeysComeInDeclarationOrder) {
    const auto document = nlohmann::ordered_json::parse(world_to_json(starting_world()));
    std::vector<std::string> keys;
    for (const auto& item : document.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"identity", "format_version", "tick", "cash", "money_remainder",
                                              "paused", "seed", "next_event", "next_campaign", "next_attack_tick",
                                              "servers", "network", "user", "attackers", "campaign", "footholds",
                                              "events", "alerts", "reports", "detection"}));
}

// The world must read back equal and write again to the identical string, so nothing is lost,
// reformatted or reordered.
TEST(WorldJson, FullSizeWorldRoundTripsByteForByte) {
    const World world = test_support::full_size_world();
    const std::string text = world_to_json(world);
    auto read = parse_world_json(text);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), world);
    EXPECT_EQ(world_to_json(read.value()), text);
}

// Integers beyond 2^53 cannot pass exactly through a double, so this shows they travel as
// integers, signed fields keeping their sign.
TEST(WorldJson, LargeUnsignedAndNegativeValuesSurviveExactly) {
    World world = starting_world();
    world.seed = 18'446'744'073'709'551'557ull;  // far above 2^53
    world.cash = -9'007'199'254'740'993;        // 2^53 + 1, negative
    world.money_remainder = -59;
    auto read = parse_world_json(world_to_json(world));
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().seed, world.seed);
    EXPECT_EQ(read.value().cash, world.cash);
    EXPECT_EQ(read.value().money_remainder, -59);
}

// An unset optional is written as null rather than omitted, an enum as its lowercase name, and a
// default controller as only its kind with no `player_id` key.
TEST(WorldJson, OptionalsAndVariantsHaveTheirJsonForms) {
    World world = starting_world();
    AttackCampaign campaign;
    campaign.controller = CampaignController{CampaignController::Kind::Player, "p-7"};
    campaign.pending_operation = AttackOperation::TransferRecords;
    world.campaign = campaign;
    const auto document = nlohmann::ordered_json::parse(world_to_json(world));
    const auto& written = document["campaign"];
    EXPECT_EQ(written["controller"].dump(), R"({"kind":"player","player_id":"p-7"})");
    EXPECT_EQ(written["pending_operation"], "transfer_records");
    EXPECT_TRUE(written["detected_at"].is_null());
    EXPECT_EQ(to_json(CampaignController{}), R"({"kind":"npc"})");

    IncidentReport report;
    EXPECT_TRUE(nlohmann::json::parse(to_json(report))["time_to_contain"].is_null());
    EXPECT_EQ(to_json(SecurityEvent{}), R"({"id":0,"tick":0,"event":"SERVICE_STARTED","host":"","source_ip":"",)"
                                        R"("destination":"","user":"","message":""})");
}

TEST(WorldJson, StringsAreEscapedAndReadBack) {
    World world = starting_world();
    world.events[0].message = "quote \" backslash \\ newline \n tab \t bell \x07 \xC3\xA4 \xE2\x86\x92";
    const std::string text = world_to_json(world);
    EXPECT_NE(text.find(R"(quote \" backslash \\ newline \n tab \t bell \u0007)"), std::string::npos);
    auto read = parse_world_json(text);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().events[0].message, world.events[0].message);
}

// `player_id` precedes `kind` here, so the reader must not need a variant's tag first.
TEST(WorldJson, ControllerKindMayStandAnywhere) {
    auto document = starting_document();
    document["campaign"] = nlohmann::json::parse(to_json(test_support::full_size_world().campaign));
    document["campaign"]["controller"] = nlohmann::json::parse(R"({"player_id":"p-1","kind":"player"})");
    auto world = read_model<World>(document);
    ASSERT_TRUE(world.ok()) << world.error();
    EXPECT_EQ(world.value().campaign->controller.player_id, "p-1");
}

// Only these absent fields fall back to defaults: a whole identity or campaign, a server's
// `maintenance_kind`, a campaign's controller, `pending_operation` and `detected_at`, and a
// report's times and `lost_revenue`. An unknown key is ignored, not refused.
TEST(WorldJson, MissingFieldsTakeDefaultsOnlyWhereOlderSavesMayLackThem) {
    auto document = starting_document();
    document.erase("identity");
    document.erase("campaign");
    document["servers"][0].erase("maintenance_kind");
    document["unknown_key"] = 5;
    auto world = read_model<World>(document);
    ASSERT_TRUE(world.ok()) << world.error();
    EXPECT_EQ(world.value().identity, WorldIdentity{});
    EXPECT_FALSE(world.value().campaign.has_value());

    // The document still lacks identity and `maintenance_kind`, so the second read must tolerate
    // those together with the stripped campaign and report keys.
    auto campaign = nlohmann::json::parse(to_json(test_support::full_size_world().campaign));
    for (const char* key : {"controller", "pending_operation", "detected_at"}) campaign.erase(key);
    document["campaign"] = campaign;
    auto report = nlohmann::json::parse(to_json(test_support::full_size_world().reports[0]));
    for (const char* key : {"time_to_detect", "time_to_contain", "lost_revenue"}) report.erase(key);
    document["reports"] = nlohmann::json::array({report});
    world = read_model<World>(document);
    ASSERT_TRUE(world.ok()) << world.error();
    EXPECT_EQ(world.value().campaign->controller, CampaignController{});
    EXPECT_EQ(world.value().reports[0].lost_revenue, 0);
    EXPECT_FALSE(world.value().reports[0].time_to_detect.has_value());
}

// Each case damages a fresh starting document once; a top-level error, such as a non-object
// document, carries no "at" part.
TEST(WorldJson, BadDocumentsAreRefusedWithTheProblemAndItsPlace) {
    struct Case {
        const char* why;
        void (*damage)(nlohmann::json&);
        const char* expected;
    };
    // -1 and 256 are valid JSON integers refused because they do not fit their fields, while 1.5
    // is refused as a type error.
    const Case cases[] = {
        {"a required top-level field is missing", [](nlohmann::json& d) { d.erase("cash"); },
         "missing field `cash`"},
        {"a nested required field is missing", [](nlohmann::json& d) { d["servers"][0].erase("traffic"); },
         "missing field `traffic` at servers[0]"},
        {"server lost_revenue is required, unlike a report's", [](nlohmann::json& d) { d["servers"][0].erase("lost_revenue"); },
         "missing field `lost_revenue` at servers[0]"},
        {"a wrong type", [](nlohmann::json& d) { d["tick"] = "12"; },
         "invalid type at tick: expected an unsigned integer, found a string"},
        {"a negative unsigned value", [](nlohmann::json& d) { d["tick"] = -1; },
         "invalid value at tick: integer -1 does not fit the unsigned integer field"},
        {"u8 out of range", [](nlohmann::json& d) { d["attackers"][1]["skill"] = 256; },
         "invalid value at attackers[1].skill: integer 256 does not fit the unsigned integer field"},
        {"a float where an integer belongs", [](nlohmann::json& d) { d["cash"] = 1.5; },
         "invalid type at cash: expected an integer, found a floating-point number"},
        {"an unknown event kind", [](nlohmann::json& d) { d["events"][0]["event"] = "COFFEE_BREWED"; },
         "unknown variant `COFFEE_BREWED` at events[0].event"},
        {"a mode in the wrong case", [](nlohmann::json& d) { d["identity"]["mode"] = "hosted"; },
         "unknown variant `hosted` at identity.mode"},
        {"identity null is a type error", [](nlohmann::json& d) { d["identity"] = nullptr; },
         "invalid type at identity: expected an object, found null"},
        {"not an object at all", [](nlohmann::json& d) { d = nlohmann::json::array(); },
         "invalid type: expected an object, found an array"},
    };
    for (const auto& c : cases) {
        auto document = starting_document();
        c.damage(document);
        EXPECT_TRUE(read_error(document).starts_with(c.expected)) << c.why << ": " << read_error(document);
    }
}

// Stage names must match exactly; after the stage is repaired, a bad `pending_operation` must
// produce an error listing the accepted names.
TEST(WorldJson, UnknownStageAndOperationNamesAreRefused) {
    auto document = starting_document();
    auto campaign = nlohmann::json::parse(to_json(test_support::full_size_world().campaign));
    campaign["stage"] = "Sleeping";
    document["campaign"] = campaign;
    EXPECT_TRUE(read_error(document).starts_with("unknown variant `Sleeping` at campaign.stage")) << read_error(document);
    campaign["stage"] = "Complete";
    campaign["pending_operation"] = "nap";
    document["campaign"] = campaign;
    const auto error = read_error(document);
    EXPECT_NE(error.find("`transfer_records`"), std::string::npos) << error;  // lists the eight names
}

// A value is missing after `"tick":` on the second line; the error must give its line and column
// without nlohmann's exception prefix.
TEST(WorldJson, MalformedTextNamesLineAndColumn) {
    auto world = parse_world_json("{\n  \"tick\": ,\n}");
    ASSERT_FALSE(world.ok());
    EXPECT_NE(world.error().find("line 2, column"), std::string::npos) << world.error();
    EXPECT_EQ(world.error().find("[json.exception"), std::string::npos) << world.error();
}

// These documents have the right shape, so only `accept_world` refuses them: for an unsupported
// version, an unknown server kind, or an unknown attacker name. Errors are compared whole.
TEST(WorldJson, DamagedReferencesAndOtherFormatsAreRefusedByTheWorldReader) {
    auto document = starting_document();
    document["format_version"] = 2;
    EXPECT_EQ(accept_world(document).error(), "Unsupported world format");

    document = starting_document();
    document["servers"][0]["kind"] = "mainframe";
    EXPECT_EQ(accept_world(document).error(), "unknown server kind `mainframe` at servers[0].kind");

    document = starting_document();
    auto campaign = nlohmann::json::parse(to_json(test_support::full_size_world().campaign));
    campaign["attacker"] = "ghost";
    document["campaign"] = campaign;
    EXPECT_EQ(accept_world(document).error(), "unknown attacker `ghost` at campaign.attacker");
}

}  // namespace
}  // namespace vantorr
