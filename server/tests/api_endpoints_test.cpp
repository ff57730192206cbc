#include "api_endpoints.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vantorr::web {
namespace {

// Records the one command it was asked to run and answers as told.
struct FakeCommands {
    Result<std::string> answer = std::string(R"({"tick":7})");
    std::optional<std::string> name;
    nlohmann::json arguments;

    CommandRunner runner() {
        return [this](std::string_view command, const nlohmann::json& given) {
            name = std::string(command);
            arguments = given;
            return answer;
        };
    }
};

TEST(AnswerApi, MapsEachEndpointOntoItsCommand) {
    struct Case {
        const char* method;
        const char* path;
        const char* body;
        const char* command;
        nlohmann::json arguments;
    };
    const Case cases[] = {
        {"GET", "/api/state", "", "get_world", nlohmann::json::object()},
        {"HEAD", "/api/state", "", "get_world", nlohmann::json::object()},
        // The body is the action itself, not wrapped.
        {"POST", "/api/action", R"({"type":"isolate","host":"WEB-01"})", "act",
         {{"action", {{"type", "isolate"}, {"host", "WEB-01"}}}}},
        // The query travels as a JSON string.
        {"POST", "/api/search", R"("host = WEB-01")", "search_logs", {{"query", "host = WEB-01"}}},
        // Shapes the commands themselves judge pass through unchanged.
        {"POST", "/api/search", R"({"query":"x"})", "search_logs", {{"query", {{"query", "x"}}}}},
    };
    for (const auto& c : cases) {
        FakeCommands commands;
        const auto answer = answer_api(c.method, c.path, c.body, commands.runner());
        EXPECT_EQ(answer, (HttpAnswer{200, R"({"tick":7})"})) << c.method << ' ' << c.path;
        EXPECT_EQ(commands.name, c.command) << c.path;
        EXPECT_EQ(commands.arguments, c.arguments) << c.path;
    }
}

TEST(AnswerApi, CommandFailuresBecomeErrorBodies) {
    FakeCommands commands;
    commands.answer = fail("Autosave failed: disk I/O error");
    EXPECT_EQ(answer_api("GET", "/api/state", "", commands.runner()),
              (HttpAnswer{503, R"({"error":"Autosave failed: disk I/O error"})"}));
    commands.answer = fail("Host already isolated");
    EXPECT_EQ(answer_api("POST", "/api/action", R"({"type":"isolate","host":"WEB-01"})", commands.runner()),
              (HttpAnswer{422, R"({"error":"Host already isolated"})"}));
    commands.answer = fail("Each filter needs one value");
    EXPECT_EQ(answer_api("POST", "/api/search", R"("host =")", commands.runner()),
              (HttpAnswer{422, R"({"error":"Each filter needs one value"})"}));
}

TEST(AnswerApi, BadRequestsNeverReachTheCommands) {
    struct Case {
        const char* why;
        const char* method;
        const char* path;
        const char* body;
        HttpAnswer expected;
    };
    const Case cases[] = {
        {"malformed JSON", "POST", "/api/action", R"({"type":)", {400, R"({"error":"Request body is not valid JSON."})"}},
        {"empty body", "POST", "/api/search", "", {400, R"({"error":"Request body is not valid JSON."})"}},
        {"two JSON values", "POST", "/api/action", R"({} {})", {400, R"({"error":"Request body is not valid JSON."})"}},
        {"unknown endpoint", "GET", "/api/world", "", {404, R"({"error":"No such endpoint."})"}},
        {"the namespace itself", "GET", "/api/", "", {404, R"({"error":"No such endpoint."})"}},
        {"state by POST", "POST", "/api/state", "{}", {405, R"({"error":"Use GET for /api/state."})"}},
        {"action by GET", "GET", "/api/action", "", {405, R"({"error":"Use POST for /api/action."})"}},
    };
    for (const auto& c : cases) {
        FakeCommands commands;
        EXPECT_EQ(answer_api(c.method, c.path, c.body, commands.runner()), c.expected) << c.why;
        EXPECT_EQ(commands.name, std::nullopt) << c.why;
    }
}

TEST(ErrorBody, EscapesAndSurvivesInvalidUtf8) {
    EXPECT_EQ(error_body("say \"hi\"\n"), R"({"error":"say \"hi\"\n"})");
    EXPECT_EQ(error_body("bad \xff byte"), "{\"error\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
}  // namespace vantorr::web
