/*
 * Drives ScenarioRunner only through its text interface, one JSON line in and one line out,
 * covering ticks, loads, the defender's actions, log searches, a player's attack decisions, saves
 * and new runs. Most tests snapshot the raw "world" answer before bad input and compare it
 * afterwards, which shows that a refusal left the state byte-identical. The save tests read the
 * database back through Store and compare its world_to_json with the runner's own answer. They
 * also build a file in the way of a directory, a newer-version database and a held InstanceLock to
 * reach each save failure. The shared-failure test asks read_console_command for its error text
 * and expects the runner to repeat it word for word.
 */
#include "scenario_runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_command.hpp"
#include "instance_lock.hpp"
#include "json_write.hpp"
#include "run_code.hpp"
#include "sqlite.hpp"
#include "store.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

// Parses the whole answer so a test can index "ok" or "error". A reply that is not JSON makes
// parse throw, which fails the test instead of passing it quietly.
nlohmann::json ask(ScenarioRunner& runner, std::string_view line) { return nlohmann::json::parse(runner.answer(line)); }

TEST(ScenarioRunner, SixTicksBookMoneyExactlyAndWriteRoutineTraffic) {
    ScenarioRunner runner;
    // A fresh runner starts from starting_world at tick 0. run_ticks answers the world's tick
    // after the loop, so six ticks answer the bare value 6.
    EXPECT_EQ(ask(runner, R"({"cmd":"tick","n":6})"), nlohmann::json::parse(R"({"ok":6})"));
    const auto world = ask(runner, R"({"cmd":"world"})")["ok"];
    // One online web server nets $10/min: 500,000 millionths every three seconds.
    EXPECT_EQ(world["cash"], 161'000'000);
    // By the comment's rate, six ticks are two whole three-second steps of 500,000 millionths.
    // Nothing is left over as a fraction, so the remainder is expected to be 0.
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
    // Kept as raw text rather than parsed, so the final comparison catches any changed byte, key
    // order included.
    const std::string before = runner.answer(R"({"cmd":"world"})");
    // The lines reach each place answer() can refuse: unparsable text, a non-object, a missing or
    // non-string "cmd", and an unknown name. They also reach each handler's own checks. For "n", 0
    // fails the lower bound, and -3 and "5" fail is_number_unsigned.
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
        R"({"cmd":"save"})",
        R"({"cmd":"save","data_dir":7})",
        R"({"cmd":"save","data_dir":""})",
        R"({"cmd":"search","query":"colour = red"})",
        R"({"cmd":"attack","player_id":"x","campaign_id":1,"operation":"collect_records"})",
    };
    for (const char* line : lines) {
        const std::string answer = runner.answer(line);
        const auto parsed = nlohmann::json::parse(answer);
        ASSERT_TRUE(parsed.contains("error")) << line << " -> " << answer;
        EXPECT_TRUE(parsed["error"].is_string()) << line;
        // The protocol is one output line per input line, so an error text must come out with any
        // line break escaped inside the JSON string.
        EXPECT_EQ(answer.find('\n'), std::string::npos) << line;
    }
    EXPECT_EQ(runner.answer(R"({"cmd":"world"})"), before);
}

TEST(ScenarioRunner, LoadAppliesSaveRulesAndRefusesOtherFormats) {
    ScenarioRunner runner;
    auto world = ask(runner, R"({"cmd":"world"})")["ok"];
    // With identity and campaign removed, the load tests that accept_world supplies what a save
    // may omit rather than refusing the world.
    world.erase("identity");
    world.erase("campaign");
    world["tick"] = 77;
    // The command is built with nlohmann and dumped, so the embedded world is escaped as one valid
    // line.
    EXPECT_EQ(ask(runner, nlohmann::json{{"cmd", "load"}, {"world", world}}.dump())["ok"], true);
    const auto loaded = ask(runner, R"({"cmd":"world"})")["ok"];
    EXPECT_EQ(loaded["tick"], 77);
    // The identity was erased before loading, yet the loaded world has a network_id, so the value
    // comes from the load path.
    EXPECT_EQ(loaded["identity"]["network_id"], "local-network");

    // The runner still holds the tick-77 world here, and a refused load keeps it, because
    // load_world assigns state only after accept_world succeeds.
    world["format_version"] = 2;
    EXPECT_EQ(ask(runner, nlohmann::json{{"cmd", "load"}, {"world", world}}.dump())["error"],
              "Unsupported world format");
}

TEST(ScenarioRunner, ActAnswersTheViewOfTheChangedWorld) {
    ScenarioRunner runner;
    const std::string answer = runner.answer(R"({"cmd":"act","action":{"type":"isolate","host":"WEB-01"}})");
    // ordered_json keeps the keys in the order the view writer wrote them, so the next check can
    // pin the view's field order.
    const auto reply = nlohmann::ordered_json::parse(answer);
    ASSERT_TRUE(reply.contains("ok")) << answer;
    std::vector<std::string> keys;
    for (const auto& item : reply["ok"].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"tick", "cash", "net_per_min", "paused", "servers", "network", "user",
                                              "events", "alerts", "reports", "catalog", "detection",
                                              "alert_notices", "host_actions", "rack_actions", "earnings"}));
    EXPECT_EQ(reply["ok"]["servers"][0]["isolated"], true);
    EXPECT_EQ(reply["ok"]["net_per_min"], -2);
    EXPECT_EQ(reply["ok"]["events"].back()["event"], "HOST_ISOLATED");
    // act answers through the same defender_view_json that "view" uses. Since no tick ran in
    // between, both calls return identical text.
    EXPECT_EQ(runner.answer(R"({"cmd":"view"})"), answer) << "the view now shows the same world";
    EXPECT_EQ(ask(runner, R"({"cmd":"world"})")["ok"]["servers"][0]["isolated"], true);
}

// Refused and unreadable actions answer one exact error line, and the world
// stays byte-identical.
TEST(ScenarioRunner, RefusalsAnswerTheirExactTextAndKeepTheWorld) {
    ScenarioRunner runner;
    // The first "segment" must succeed so that the table's repeat of it is refused as already
    // segmented. The snapshot is taken after that change.
    ASSERT_TRUE(ask(runner, R"({"cmd":"act","action":{"type":"segment"}})").contains("ok"));
    const std::string before = runner.answer(R"({"cmd":"world"})");
    struct Row {
        const char* why;
        const char* line;
        const char* answer;
    };
    // Each row stops at a different stage: the core's refusal, address parsing that rejects a
    // leading zero, a price check, the action reader's field and type checks, the query parser,
    // and apply() for an attacker with no campaign.
    const Row rows[] = {
        {"a refused action", R"({"cmd":"act","action":{"type":"segment"}})",
         R"({"error":"Network already segmented"})"},
        {"a strict address check", R"({"cmd":"act","action":{"type":"block_source","source_ip":"010.0.0.1"}})",
         R"({"error":"Enter a valid source IPv4 address"})"},
        {"money checks answer the price", R"({"cmd":"act","action":{"type":"buy","kind":"database"}})",
         R"({"error":"Requires $150"})"},
        {"an unreadable action", R"({"cmd":"act","action":{"kind":"web"}})",
         R"({"error":"Invalid action: missing field `type`"})"},
        {"a mistyped field", R"({"cmd":"act","action":{"type":"isolate","host":7}})",
         R"({"error":"Invalid action: field `host` must be a string"})"},
        {"an action that is not an object", R"({"cmd":"act","action":"pause"})",
         R"({"error":"Invalid action: an action must be a JSON object"})"},
        {"a bad query", R"({"cmd":"search","query":"colour = red"})",
         R"({"error":"Unknown field 'colour'. Use event, source_ip, host, or user."})"},
        {"an attacker decision without a campaign",
         R"({"cmd":"attack","player_id":"rival","campaign_id":1,"operation":"enumerate_public_service"})",
         R"({"error":"Network or campaign unavailable"})"},
    };
    for (const auto& row : rows) {
        // The whole line is compared, so both the "error" key and the exact text are fixed.
        EXPECT_EQ(runner.answer(row.line), row.answer) << row.why;
    }
    EXPECT_EQ(runner.answer(R"({"cmd":"world"})"), before);
}

TEST(ScenarioRunner, SearchFindsTheEventsOfActions) {
    ScenarioRunner runner;
    // Blocking a source is expected to log an event on the firewall, which the search below finds.
    ASSERT_TRUE(ask(runner, R"({"cmd":"act","action":{"type":"block_source","source_ip":"203.0.113.7"}})")
                    .contains("ok"));
    // The query joins two conditions with AND and answers exactly one row, the event of the block
    // above.
    const auto found = ask(runner, R"({"cmd":"search","query":"event = source_blocked AND user = OPERATOR"})");
    ASSERT_TRUE(found.contains("ok")) << found;
    ASSERT_EQ(found["ok"].size(), 1u);
    EXPECT_EQ(found["ok"][0]["source_ip"], "203.0.113.7");
    EXPECT_EQ(found["ok"][0]["host"], "FIREWALL");
}

TEST(ScenarioRunner, AttackQueuesAPlayersOperationOnce) {
    ScenarioRunner runner;
    // Practising brute_force gives the world a campaign. The test then edits it in the saved JSON,
    // because the runner has no command that hands a campaign to a player.
    ASSERT_TRUE(ask(runner, R"({"cmd":"act","action":{"type":"practice","kind":"brute_force"}})").contains("ok"));
    auto world = ask(runner, R"({"cmd":"world"})")["ok"];
    // The campaign is handed to player "rival" through a JSON edit plus "load", so the attack
    // decisions below have a controlled campaign to act on.
    world["campaign"]["controller"] = {{"kind", "player"}, {"player_id", "rival"}};
    ASSERT_EQ(ask(runner, nlohmann::json{{"cmd", "load"}, {"world", world}}.dump())["ok"], true);

    const std::string decision =
        R"({"cmd":"attack","player_id":"rival","campaign_id":1,"operation":"enumerate_public_service"})";
    // attack answers a bare true, not a view, because attack decisions are not the defender's.
    EXPECT_EQ(runner.answer(decision), R"({"ok":true})");
    EXPECT_EQ(ask(runner, R"({"cmd":"world"})")["ok"]["campaign"]["pending_operation"], "enumerate_public_service");
    // The same decision again is refused, because an operation is already pending. act and attack
    // apply to a copy, so this refusal leaves the world as it was.
    EXPECT_EQ(runner.answer(decision), R"({"error":"An operation is already queued"})");
    // Any other player id is refused with the same text as a missing campaign.
    EXPECT_EQ(runner.answer(
                  R"({"cmd":"attack","player_id":"intruder","campaign_id":1,"operation":"attempt_initial_access"})"),
              R"({"error":"Network or campaign unavailable"})");
    // An unknown operation name fails in enum_from_name, before any Decision is built or applied.
    EXPECT_EQ(runner.answer(R"({"cmd":"attack","player_id":"rival","campaign_id":1,"operation":"fly"})"),
              R"({"error":"unknown operation `fly`"})");
}

std::string save_line(const std::filesystem::path& directory) {
    // Built with nlohmann and dumped, so characters in the temporary path are escaped inside the
    // JSON string.
    return nlohmann::json{{"cmd", "save"}, {"data_dir", directory.string()}}.dump();
}

std::string file_bytes(const std::filesystem::path& file) {
    // Binary mode, so the bytes are compared exactly as stored.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A prepared world is exactly what the programs will load: the save read
// back through the store equals the runner's world, also when a later save
// replaces an earlier one, and the data directory is created on the way.
TEST(ScenarioRunner, SaveWritesTheWorldTheProgramsLoad) {
    test_support::TempDirectory temp;
    // Neither "nested" nor "data" exists yet, so the first save must create both.
    const auto directory = temp.path() / "nested" / "data";
    ScenarioRunner runner;
    // Two saves go into one directory, 70 and then 75 ticks in. The second must replace the first,
    // not fail on it.
    for (const char* advance : {R"({"cmd":"tick","n":70})", R"({"cmd":"tick","n":5})"}) {
        ASSERT_TRUE(ask(runner, advance).contains("ok"));
        ASSERT_EQ(runner.answer(save_line(directory)), R"({"ok":true})") << advance;
        auto store = Store::open((directory / "world.sqlite").string());
        ASSERT_TRUE(store) << store.error();
        auto loaded = store.value().load();
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_FALSE(loaded.value().alerts.empty()) << "the left-alone world has raised its first alert by tick 70";
        // The runner answers world_to_json wrapped by ok_line, so the loaded world's text wrapped
        // the same way must match it exactly.
        EXPECT_EQ("{\"ok\":" + world_to_json(loaded.value()) + "}", runner.answer(R"({"cmd":"world"})")) << advance;
    }
}

// A directory that cannot hold a save answers the operating system's or the
// store's own text on one line; the runner keeps its world and goes on.
TEST(ScenarioRunner, SaveFailuresAnswerOneLineAndTheRunnerGoesOn) {
    test_support::TempDirectory temp;
    std::ofstream(temp.path() / "occupied") << "a file, not a directory";
    // A directory named world.sqlite sits where the save file should go.
    std::filesystem::create_directories(temp.path() / "shadowed" / "world.sqlite");
    const auto newer = temp.path() / "newer";
    std::filesystem::create_directories(newer);
    {
        auto connection = sqlite::Connection::open((newer / "world.sqlite").string());
        ASSERT_TRUE(connection) << connection.error();
        // A user_version of 2 marks this database as written by a newer version.
        ASSERT_TRUE(connection.value().execute("PRAGMA user_version = 2;"));
    }
    const std::string newer_bytes = file_bytes(newer / "world.sqlite");
    // A game running on a save holds its lock; the runner does not write under it.
    const auto in_use = temp.path() / "in-use";
    std::filesystem::create_directories(in_use);
    // The lock is held until the test ends, so the "in-use" directory stays locked through every
    // row.
    auto running_game = InstanceLock::acquire(in_use);
    ASSERT_TRUE(running_game) << running_game.error();

    struct Row {
        const char* why;
        std::filesystem::path directory;
        const char* error;
    };
    const Row rows[] = {
        {"a file stands where the directory should be", temp.path() / "occupied", "Not a directory"},
        {"a file stands in the way of a parent", temp.path() / "occupied" / "data", "Not a directory"},
        {"a directory stands where the save should be", temp.path() / "shadowed", "unable to open database file"},
        {"a save from a newer version is never overwritten", newer,
         "This save was created by a newer version of Vantorr."},
        {"a save a running game holds is not replaced", in_use, kAlreadyRunning},
    };
    ScenarioRunner runner;
    const std::string world = runner.answer(R"({"cmd":"world"})");
    for (const auto& row : rows) {
        // Built by dumping the same JSON shape, so the expected line escapes the error text the
        // same way the runner does.
        const std::string expected = nlohmann::json{{"error", row.error}}.dump();
        EXPECT_EQ(runner.answer(save_line(row.directory)), expected) << row.why;
        EXPECT_EQ(runner.answer(R"({"cmd":"world"})"), world) << row.why;
    }
    // The newer save's bytes are unchanged, so the refusal came before anything was written.
    EXPECT_EQ(file_bytes(newer / "world.sqlite"), newer_bytes);
    // Answering 1 shows that the failed saves did not advance or replace the world, which is still
    // at tick 0.
    EXPECT_EQ(runner.answer(R"({"cmd":"tick","n":1})"), R"({"ok":1})");
    // A fresh directory still saves after all the failures, so no failure left the runner unable
    // to save.
    EXPECT_EQ(runner.answer(save_line(temp.path() / "fresh")), R"({"ok":true})");
}

// The runner's "act" and "search" are the console's "act" and "search_logs":
// a failure they share has the console's text, word for word.
TEST(ScenarioRunner, SharedFailuresAnswerInTheConsolesWords) {
    struct Row {
        const char* runner_line;
        const char* console_command;
        nlohmann::json arguments;
    };
    // Each runner line is paired with the same arguments given straight to the console's reader.
    // The runner passes its whole command object, "cmd" included, to that reader.
    const Row rows[] = {
        {R"({"cmd":"act"})", "act", nlohmann::json::object()},
        {R"({"cmd":"act","action":[]})", "act", {{"action", nlohmann::json::array()}}},
        {R"({"cmd":"act","action":{"type":"teleport"}})", "act", {{"action", {{"type", "teleport"}}}}},
        {R"({"cmd":"search"})", "search_logs", nlohmann::json::object()},
        {R"({"cmd":"search","query":7})", "search_logs", {{"query", 7}}},
    };
    ScenarioRunner runner;
    for (const auto& row : rows) {
        // Every row must fail in the console's reader, and that text becomes the expected runner
        // answer.
        const auto console = read_console_command(row.console_command, row.arguments);
        ASSERT_FALSE(console) << row.runner_line;
        const std::string expected = nlohmann::json{{"error", console.error()}}.dump();
        EXPECT_EQ(runner.answer(row.runner_line), expected) << row.runner_line;
    }
    // An unknown command name answers unknown_command_text.
    EXPECT_EQ(runner.answer(R"({"cmd":"teleport"})"), R"({"error":"Unknown command: \"teleport\""})");
}

}  // namespace
}  // namespace vantorr

namespace vantorr {
namespace {

// "new" starts a run from a rule set, a pace and a seed, each optional; an
// escalation world saved by the runner loads back through the store whole,
// threats, breach and all.
TEST(ScenarioRunnerNew, StartsAnyRunAndAnEscalationRunSavesAndLoadsWhole) {
    ScenarioRunner runner;
    const std::string classic = runner.answer(R"({"cmd":"world"})");
    // Three ticks are taken first, so the following "new" has to reset the world rather than
    // merely match it.
    ASSERT_EQ(runner.answer(R"({"cmd":"tick","n":3})"), R"({"ok":3})");
    ASSERT_EQ(runner.answer(R"({"cmd":"new"})"), R"({"ok":true})");
    // With no settings, "new" builds the same world as starting_world, byte for byte.
    EXPECT_EQ(runner.answer(R"({"cmd":"world"})"), classic);

    // The seed is passed as the string "7". Settings go to read_console_command after "cmd" is
    // removed.
    ASSERT_EQ(runner.answer(R"({"cmd":"new","ruleset":"escalation","pace":"calm","seed":"7"})"), R"({"ok":true})");
    ASSERT_EQ(runner.answer(R"({"cmd":"tick","n":900})"), R"({"ok":900})");
    const auto world = ask(runner, R"({"cmd":"world"})")["ok"];
    EXPECT_EQ(world["escalation"]["pace"], "calm");
    // By tick 900 a calm escalation run has produced at least one advisory or leak. Either is
    // enough, since the counts are summed.
    EXPECT_GT(world["escalation"]["advisories"].get<u64>() + world["escalation"]["leaks"].get<u64>(), 0u);
    EXPECT_EQ(ask(runner, R"({"cmd":"view"})")["ok"]["escalation"]["pace"], "calm");

    test_support::TempDirectory temp;
    ASSERT_EQ(runner.answer(save_line(temp.path())), R"({"ok":true})");
    auto store = Store::open((temp.path() / "world.sqlite").string());
    ASSERT_TRUE(store) << store.error();
    auto loaded = store.value().load();
    ASSERT_TRUE(loaded) << loaded.error();
    // The saved world is checked to still have its escalation part before the whole-text
    // comparison.
    ASSERT_TRUE(loaded.value().escalation);
    EXPECT_EQ("{\"ok\":" + world_to_json(loaded.value()) + "}", runner.answer(R"({"cmd":"world"})"));
}

TEST(ScenarioRunnerNew, BadRunSettingsAnswerOneLineAndKeepTheWorld) {
    ScenarioRunner runner;
    // A numeric seed is accepted here, next to the string seed accepted earlier.
    ASSERT_EQ(runner.answer(R"({"cmd":"new","ruleset":"escalation","seed":9})"), R"({"ok":true})");
    const std::string before = runner.answer(R"({"cmd":"world"})");
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"({"cmd":"new","ruleset":"chaos"})", "Unknown rule set \"chaos\": use classic or escalation."},
        {R"({"cmd":"new","ruleset":1})", "Argument \"ruleset\" must be a string"},
        {R"({"cmd":"new","pace":"fast"})", "Unknown pace \"fast\": use standard or calm."},
        {R"({"cmd":"new","seed":0})", "Seed \"0\" is not a whole number from 1 to 18446744073709551615."},
        {R"({"cmd":"new","seed":-4})", "Seed \"-4\" is not a whole number from 1 to 18446744073709551615."},
        {R"({"cmd":"new","seed":"0"})", "Seed \"0\" is not a whole number from 1 to 18446744073709551615."},
        {R"({"cmd":"new","rulset":"escalation"})", "Unknown argument \"rulset\": use ruleset, pace or seed."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(runner, c.line), nlohmann::json({{"error", c.error}})) << c.line;
    }
    // A code comes alone: a setting beside it, or a misspelt key, is refused.
    const std::string code = encode_run_code(RunSettings{});
    const struct {
        const char* key;
        const char* error;
    } beside_code[] = {
        {"seed", "Argument \"code\" names the whole run: leave out \"seed\""},
        {"sed", "Unknown argument \"sed\": use ruleset, pace or seed."},
    };
    for (const auto& c : beside_code) {
        // The extra key is set to 5 in both rows. "seed" is refused as beside a code, while the
        // misspelt "sed" gets the unknown-argument text instead.
        const nlohmann::json line{{"cmd", "new"}, {"code", code}, {c.key, 5}};
        EXPECT_EQ(ask(runner, line.dump()), nlohmann::json({{"error", c.error}})) << c.key;
    }
    // None of the refused "new" lines replaced the seed-9 escalation world. new_world assigns
    // state only after a world is built.
    EXPECT_EQ(runner.answer(R"({"cmd":"world"})"), before);
}

}  // namespace
}  // namespace vantorr
