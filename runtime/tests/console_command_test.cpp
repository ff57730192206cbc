/*
 * Tests read_console_command, which turns a command name and its JSON arguments into one
 * alternative of a variant without touching a runtime. The decoding tests check which alternative
 * each name yields and the fields it carries; the refusal tests check exact one-line texts for
 * missing, mistyped, unknown or conflicting arguments, for unknown or differently cased names, and
 * for bad action objects. Run codes are made with encode_run_code, so no test depends on a literal
 * code.
 */
#include "console_command.hpp"

#include <gtest/gtest.h>

#include "run_code.hpp"

namespace vantorr {
namespace {

using nlohmann::json;

TEST(ConsoleCommand, DecodesEachCommandAndIgnoresExtraKeys) {
    // Keys a command does not use are ignored, not refused.
    auto get_world = read_console_command("get_world", json::object({{"unused", 1}}));
    ASSERT_TRUE(get_world) << get_world.error();
    EXPECT_TRUE(std::holds_alternative<GetWorld>(get_world.value()));

    auto act = read_console_command("act", json{{"action", {{"type", "isolate"}, {"host", "WEB-01"}}}, {"x", 2}});
    ASSERT_TRUE(act) << act.error();
    ASSERT_TRUE(std::holds_alternative<Act>(act.value()));
    // The nested action object decodes into an Action holding the Isolate type and the host.
    EXPECT_EQ(std::get<Act>(act.value()).action, (Action{Action::Type::Isolate, "WEB-01"}));

    auto search = read_console_command("search_logs", json{{"query", "host = WEB-01"}});
    ASSERT_TRUE(search) << search.error();
    ASSERT_TRUE(std::holds_alternative<SearchLogs>(search.value()));
    EXPECT_EQ(std::get<SearchLogs>(search.value()).query, "host = WEB-01");
}

TEST(ConsoleCommand, RefusesBadCallsWithOneClearLine) {
    struct Case {
        const char* why;
        std::string name;
        json arguments;
        std::string expected;
    };
    const Case cases[] = {
        {"act without arguments", "act", json::object(), "Missing argument \"action\""},
        {"arguments that are not an object", "act", json::array({1}), "Missing argument \"action\""},
        {"search without arguments", "search_logs", json(nullptr), "Missing argument \"query\""},
        {"numeric query", "search_logs", json{{"query", 7}}, "Argument \"query\" must be a string"},
        {"null query", "search_logs", json{{"query", nullptr}}, "Argument \"query\" must be a string"},
        {"unknown name", "reset_world", json::object(), "Unknown command: \"reset_world\""},
        {"case matters", "Get_World", json::object(), "Unknown command: \"Get_World\""},
        {"hostile name stays one line", "x\ny", json::object(), "Unknown command: \"x\\ny\""},
    };
    for (const auto& c : cases) {
        auto decoded = read_console_command(c.name, c.arguments);
        ASSERT_FALSE(decoded) << c.why;
        EXPECT_EQ(decoded.error(), c.expected) << c.why;
    }
}

TEST(ConsoleCommand, DecodesTheRunCodeCommands) {
    // A code carries the whole RunSettings: rule set, pace and seed.
    const std::string code = encode_run_code(RunSettings{RuleSet::escalation, Pace::calm, 77});
    auto from_code = read_console_command("new_run", json{{"code", code}});
    ASSERT_TRUE(from_code) << from_code.error();
    ASSERT_TRUE(std::holds_alternative<NewCodeRun>(from_code.value()));
    EXPECT_EQ(std::get<NewCodeRun>(from_code.value()).code, code);

    // new_run decodes to NewCodeRun when a code is given and to NewRun when only settings are
    // given.
    auto settings = read_console_command("new_run", json{{"ruleset", "escalation"}});
    ASSERT_TRUE(settings) << settings.error();
    EXPECT_TRUE(std::holds_alternative<NewRun>(settings.value()));

    auto check = read_console_command("check_run_card", json{{"card", "text"}});
    ASSERT_TRUE(check) << check.error();
    ASSERT_TRUE(std::holds_alternative<CheckRunCard>(check.value()));
    EXPECT_EQ(std::get<CheckRunCard>(check.value()).card, "text");

    // Each run-code command name is known and decodes when given only a card argument, even an
    // empty one: the others ignore the extra key, and check_run_card accepts an empty card at
    // decode time.
    for (const char* name : {"run_code", "today_code", "go_on", "run_card", "check_run_card"}) {
        EXPECT_TRUE(is_console_command_name(name)) << name;
        EXPECT_TRUE(read_console_command(name, json{{"card", ""}})) << name;
    }
}

TEST(ConsoleCommand, RefusesBadRunCodeCallsWithOneLine) {
    const std::string code = encode_run_code(RunSettings{RuleSet::escalation, Pace::standard, 5});
    std::string typo = code;
    // Flipping the last character between 0 and 1 always changes it, giving a nearly right code
    // that the test expects decode_run_code to refuse.
    typo.back() = typo.back() == '0' ? '1' : '0';
    struct Case {
        const char* why;
        std::string name;
        json arguments;
        std::string expected;  // empty: decode_run_code's own line for the code
    };
    // With a code present, seed, ruleset and pace are each named as conflicting, while a misspelt
    // key is reported as unknown along with the keys allowed.
    const Case cases[] = {
        {"a code with a seed", "new_run", json{{"code", code}, {"seed", 3}},
         "Argument \"code\" names the whole run: leave out \"seed\""},
        {"a code with a rule set", "new_run", json{{"code", code}, {"ruleset", "classic"}},
         "Argument \"code\" names the whole run: leave out \"ruleset\""},
        {"a code with a pace", "new_run", json{{"code", code}, {"pace", "calm"}},
         "Argument \"code\" names the whole run: leave out \"pace\""},
        {"a code with a misspelt key", "new_run", json{{"code", code}, {"sed", 3}},
         "Unknown argument \"sed\": use ruleset, pace or seed."},
        {"a code that is a number", "new_run", json{{"code", 7}}, "Argument \"code\" must be a string"},
        {"a code with a typo", "new_run", json{{"code", typo}}, ""},
        {"a card missing", "check_run_card", json::object(), "Missing argument \"card\""},
        {"a card that is not text", "check_run_card", json{{"card", json::array()}}, "Argument \"card\" must be a string"},
    };
    for (const auto& c : cases) {
        auto decoded = read_console_command(c.name, c.arguments);
        ASSERT_FALSE(decoded) << c.why;
        const std::string expected = c.expected.empty() ? decode_run_code(typo).error() : c.expected;
        EXPECT_EQ(decoded.error(), expected) << c.why;
        EXPECT_EQ(decoded.error().find('\n'), std::string::npos) << c.why;
    }
}

TEST(ConsoleCommand, PrefixesTheActionReadersReason) {
    // The cases are an unknown type, a missing type, a missing host, a host that is a number, and
    // an action that is not an object.
    const json bad_actions[] = {
        json{{"type", "launch_missiles"}},
        json{{"host", "WEB-01"}},
        json{{"type", "isolate"}},
        json{{"type", "isolate"}, {"host", 5}},
        json("pause"),
    };
    for (const auto& action : bad_actions) {
        auto decoded = read_console_command("act", json{{"action", action}});
        ASSERT_FALSE(decoded) << action.dump();
        // Only the prefix is fixed; the reason after it comes from the action reader and must be
        // non-empty and on one line.
        EXPECT_EQ(decoded.error().rfind("Invalid action: ", 0), 0u) << decoded.error();
        EXPECT_GT(decoded.error().size(), std::string("Invalid action: ").size()) << action.dump();
        EXPECT_EQ(decoded.error().find('\n'), std::string::npos) << decoded.error();
    }
}

}  // namespace
}  // namespace vantorr
