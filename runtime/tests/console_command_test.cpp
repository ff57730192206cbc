#include "console_command.hpp"

#include <gtest/gtest.h>

namespace vantorr {
namespace {

using nlohmann::json;

TEST(ConsoleCommand, DecodesEachCommandAndIgnoresExtraKeys) {
    auto get_world = read_console_command("get_world", json::object({{"unused", 1}}));
    ASSERT_TRUE(get_world) << get_world.error();
    EXPECT_TRUE(std::holds_alternative<GetWorld>(get_world.value()));

    auto act = read_console_command("act", json{{"action", {{"type", "isolate"}, {"host", "WEB-01"}}}, {"x", 2}});
    ASSERT_TRUE(act) << act.error();
    ASSERT_TRUE(std::holds_alternative<Act>(act.value()));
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

TEST(ConsoleCommand, PrefixesTheActionReadersReason) {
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
        EXPECT_EQ(decoded.error().rfind("Invalid action: ", 0), 0u) << decoded.error();
        EXPECT_GT(decoded.error().size(), std::string("Invalid action: ").size()) << action.dump();
        EXPECT_EQ(decoded.error().find('\n'), std::string::npos) << decoded.error();
    }
}

}  // namespace
}  // namespace vantorr
