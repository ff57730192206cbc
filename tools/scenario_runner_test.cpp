#include "scenario_runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantorr {
namespace {

nlohmann::json ask(ScenarioRunner& runner, std::string_view line) { return nlohmann::json::parse(runner.answer(line)); }

TEST(ScenarioRunner, SixTicksBookMoneyExactlyAndWriteRoutineTraffic) {
    ScenarioRunner runner;
    EXPECT_EQ(ask(runner, R"({"cmd":"tick","n":6})"), nlohmann::json::parse(R"({"ok":6})"));
    const auto world = ask(runner, R"({"cmd":"world"})")["ok"];
    // One online web server nets $10/min: 500,000 millionths every three seconds.
    EXPECT_EQ(world["cash"], 161'000'000);
    EXPECT_EQ(world["money_remainder"], 0);
    const auto& last = world["events"].back();
    EXPECT_EQ(last["id"], 2);
    EXPECT_EQ(last["tick"], 6);
    EXPECT_EQ(last["event"], "HTTP_REQUEST");
    EXPECT_EQ(last["host"], "WEB-01");
    EXPECT_EQ(last["destination"], "WEB-01");
    EXPECT_EQ(last["source_ip"], "198.51.100.12");
    EXPECT_EQ(last["user"], "visitor");
    EXPECT_EQ(last["message"], "GET /health 200 \xC2\xB7 routine synthetic service traffic");
    EXPECT_EQ(world["servers"][0]["traffic"], (6 + 7 * 6) % 31 + 12);
}

TEST(ScenarioRunner, BadLinesAnswerOneErrorLineAndChangeNothing) {
    ScenarioRunner runner;
    const std::string before = runner.answer(R"({"cmd":"world"})");
    const char* lines[] = {
        "",
        "not json",
        "[1,2]",
        R"({"nocmd":1})",
        R"({"cmd":7})",
        R"({"cmd":"fly"})",
        R"({"cmd":"tick"})",
        R"({"cmd":"tick","n":0})",
        R"({"cmd":"tick","n":-3})",
        R"({"cmd":"tick","n":"5"})",
        R"({"cmd":"load"})",
        R"({"cmd":"load","world":{"format_version":1}})",
        R"({"cmd":"act"})",
        R"({"cmd":"act","action":{"type":"teleport"}})",
        R"({"cmd":"act","action":{"type":"isolate"}})",
        R"({"cmd":"act","action":{"type":"isolate","host":"NOPE-01"}})",
        R"({"cmd":"search"})",
        R"({"cmd":"search","query":"colour = red"})",
        R"({"cmd":"attack","player_id":"x","campaign_id":1,"operation":"collect_records"})",
    };
    for (const char* line : lines) {
        const std::string answer = runner.answer(line);
        const auto parsed = nlohmann::json::parse(answer);
        ASSERT_TRUE(parsed.contains("error")) << line << " -> " << answer;
        EXPECT_TRUE(parsed["error"].is_string()) << line;
        EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
    }
    EXPECT_EQ(runner.answer(R"({"cmd":"world"})"), before);
}

TEST(ScenarioRunner, LoadAppliesSaveRulesAndRefusesOtherFormats) {
    ScenarioRunner runner;
    auto world = ask(runner, R"({"cmd":"world"})")["ok"];
    world.erase("identity");
    world.erase("campaign");
    world["tick"] = 77;
    EXPECT_EQ(ask(runner, nlohmann::json{{"cmd", "load"}, {"world", world}}.dump())["ok"], true);
    const auto loaded = ask(runner, R"({"cmd":"world"})")["ok"];
    EXPECT_EQ(loaded["tick"], 77);
    EXPECT_EQ(loaded["identity"]["network_id"], "local-network");

    world["format_version"] = 2;
    EXPECT_EQ(ask(runner, nlohmann::json{{"cmd", "load"}, {"world", world}}.dump())["error"],
              "Unsupported world format");
}

}  // namespace
}  // namespace vantorr
