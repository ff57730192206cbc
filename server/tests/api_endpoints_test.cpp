/*
 * Tests ApiEndpoints by sending requests through it with a FakeCommands runner in place of real
 * commands. Each check looks at the HTTP answer and at which command, if any, was run with which
 * arguments. The cases cover how each path and method maps onto a command and how command failures
 * become status codes with error bodies. They also cover requests refused before any command runs,
 * and the holds and page parameters that let each tab receive only what changed since the reply it
 * holds. The last cases check the page signals fired by state requests and leave calls.
 */
#include "api_endpoints.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantorr::web {
namespace {

// Records the one command it was asked to run and answers as told.
struct FakeCommands {
    // Every successful case expects this default back as the body, byte for byte; tests replace it
    // with fail(...) to drive the error paths.
    Result<std::string> answer = std::string(R"({"tick":7})");
    // Stays nullopt until a command runs, so a test can prove that a refused request never reached
    // the commands.
    std::optional<std::string> name;
    nlohmann::json arguments;

    CommandRunner runner() {
        // Captures this, so the FakeCommands must outlive any endpoints built from the runner;
        // each call overwrites name and arguments, keeping only the last command.
        return [this](std::string_view command, const nlohmann::json& given) {
            name = std::string(command);
            arguments = given;
            return answer;
        };
    }
};

HttpAnswer answer_api(std::string_view method, std::string_view path, std::string_view body, FakeCommands& commands) {
    // Builds a fresh ApiEndpoints for each call and passes an empty parameter list, so only the
    // method, path and body matter.
    ApiEndpoints endpoints(commands.runner());
    return endpoints.answer(ApiRequest{method, path, {}, body});
}

// "a=1&b=2" as the engine hands it over: decoded parameters in order ("%20"
// is the one escape these tests use).
std::vector<NamedValue> parameters(std::string_view query) {
    std::vector<NamedValue> out;
    // Splits on '&', then each pair on its first '='; a pair without '=' becomes a name with an
    // empty value, and "page=a%20b" gives name page with value "a b".
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // end is npos on the last pair, which empties query and ends the loop after that pair.
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        const auto equals = pair.find('=');
        std::string value(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1));
        // Searches from the start after each replacement, so "%2020" becomes " 20" and no other
        // escape is decoded.
        for (auto at = value.find("%20"); at != std::string::npos; at = value.find("%20")) value.replace(at, 3, " ");
        out.push_back({std::string(pair.substr(0, equals)), std::move(value)});
    }
    return out;
}

HttpAnswer answer_state(ApiEndpoints& endpoints, std::string_view method, std::string_view query) {
    const auto decoded = parameters(query);
    // The path is always /api/state and the body is always empty, so only the method and the
    // parameters vary.
    return endpoints.answer(ApiRequest{method, "/api/state", decoded, ""});
}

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
        // A new run's body is its whole arguments object, judged by the command.
        {"POST", "/api/new-run", R"({"ruleset":"escalation","pace":"calm"})", "new_run",
         {{"ruleset", "escalation"}, {"pace", "calm"}}},
        {"POST", "/api/new-run", R"("classic")", "new_run", "classic"},
        {"POST", "/api/new-run", R"({"code":"VT1-ESC-STD-7K2M9QH4"})", "new_run", {{"code", "VT1-ESC-STD-7K2M9QH4"}}},
        // The code commands take no arguments: a body is never read.
        {"GET", "/api/run-code", "", "run_code", nlohmann::json::object()},
        {"GET", "/api/today-code", "", "today_code", nlohmann::json::object()},
        {"GET", "/api/run-card", "", "run_card", nlohmann::json::object()},
        {"POST", "/api/go-on", "", "go_on", nlohmann::json::object()},
        {"POST", "/api/go-on", "{not json", "go_on", nlohmann::json::object()},
        // The card travels as a JSON string.
        {"POST", "/api/check-run-card", R"("Vantorr run card\nAAAA")", "check_run_card", {{"card", "Vantorr run card\nAAAA"}}},
        // The same key in different objects is no repetition.
        {"POST", "/api/action", R"({"type":"x","a":{"type":"y"},"b":[{"type":"z"}]})", "act",
         {{"action", {{"type", "x"}, {"a", {{"type", "y"}}}, {"b", {{{"type", "z"}}}}}}}},
    };
    // A fresh FakeCommands per case keeps one case's command and arguments out of the next; every
    // case must answer 200 with the fake's body unchanged.
    for (const auto& c : cases) {
        FakeCommands commands;
        const auto answer = answer_api(c.method, c.path, c.body, commands);
        EXPECT_EQ(answer, (HttpAnswer{200, R"({"tick":7})"})) << c.method << ' ' << c.path;
        EXPECT_EQ(commands.name, c.command) << c.path;
        EXPECT_EQ(commands.arguments, c.arguments) << c.path;
    }
}

TEST(AnswerApi, CommandFailuresBecomeErrorBodies) {
    FakeCommands commands;
    // The test expects 503 for this failure on /api/state and 422 for the two failures on
    // /api/action and /api/search, each message wrapped as the error field.
    commands.answer = fail("Autosave failed: disk I/O error");
    EXPECT_EQ(answer_api("GET", "/api/state", "", commands),
              (HttpAnswer{503, R"({"error":"Autosave failed: disk I/O error"})"}));
    commands.answer = fail("Host already isolated");
    EXPECT_EQ(answer_api("POST", "/api/action", R"({"type":"isolate","host":"WEB-01"})", commands),
              (HttpAnswer{422, R"({"error":"Host already isolated"})"}));
    commands.answer = fail("Each filter needs one value");
    EXPECT_EQ(answer_api("POST", "/api/search", R"("host =")", commands),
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
    // Refusals carry their own status: 400 for a body that is not exactly one JSON value or that
    // repeats a key in one object, 404 for paths the API does not know, and 405 with the method
    // the endpoint takes.
    const Case cases[] = {
        {"malformed JSON", "POST", "/api/action", R"({"type":)", {400, R"({"error":"Request body is not valid JSON."})"}},
        {"empty body", "POST", "/api/search", "", {400, R"({"error":"Request body is not valid JSON."})"}},
        {"two JSON values", "POST", "/api/action", R"({} {})", {400, R"({"error":"Request body is not valid JSON."})"}},
        {"unknown endpoint", "GET", "/api/world", "", {404, R"({"error":"No such endpoint."})"}},
        {"the namespace itself", "GET", "/api/", "", {404, R"({"error":"No such endpoint."})"}},
        {"state by POST", "POST", "/api/state", "{}", {405, R"({"error":"Use GET for /api/state."})"}},
        {"action by GET", "GET", "/api/action", "", {405, R"({"error":"Use POST for /api/action."})"}},
        {"leave by GET", "GET", "/api/leave", "", {405, R"({"error":"Use POST for /api/leave."})"}},
        {"go on by GET", "GET", "/api/go-on", "", {405, R"({"error":"Use POST for /api/go-on."})"}},
        {"a card by GET", "GET", "/api/check-run-card", "", {405, R"({"error":"Use POST for /api/check-run-card."})"}},
        {"a card that is no JSON", "POST", "/api/check-run-card", "Vantorr run card", {400, R"({"error":"Request body is not valid JSON."})"}},
        // A key twice is refused wherever it is: one reader must not take the
        // first where another takes the last.
        {"a key twice", "POST", "/api/action", R"({"type":"pause","type":"isolate","host":"WEB-01"})",
         {400, R"({"error":"Request body has the key \"type\" twice in one object."})"}},
        {"a key twice in a nested object", "POST", "/api/new-run", R"({"ruleset":"classic","x":{"a":1,"a":2}})",
         {400, R"({"error":"Request body has the key \"a\" twice in one object."})"}},
    };
    // commands.name must still be nullopt, so every one of these checks happens before the runner
    // is called.
    for (const auto& c : cases) {
        FakeCommands commands;
        EXPECT_EQ(answer_api(c.method, c.path, c.body, commands), c.expected) << c.why;
        EXPECT_EQ(commands.name, std::nullopt) << c.why;
    }
}

// The state stream as two tabs see it: each names the reply it holds, and
// each gets only what it lacks, however their requests interleave.
TEST(StateInPieces, EachPageGetsWhatItLacksAndCallersWithoutTheParameterTheWholeView) {
    FakeCommands commands;
    // The test expects the first reply to carry gen 100, and after the four replies that follow,
    // the first tab's reply to be no longer kept.
    ApiEndpoints endpoints(commands.runner(), {}, ReplyDeltaSettings{2, 100});
    const auto state = [&](std::string_view query) {
        const auto answer = answer_state(endpoints, "GET", query);
        EXPECT_EQ(answer.status, 200) << query;
        return nlohmann::json::parse(answer.body);
    };
    commands.answer = std::string(R"({"tick":1,"events":[{"id":1}],"paused":false})");
    // holds=0 names no earlier reply, so the answer is complete: base 0, and for the second tab
    // all three top-level keys (tick, events, paused) are fresh.
    const auto first_tab = state("holds=0");
    const auto second_tab = state("page=b&holds=0");
    EXPECT_EQ(first_tab["gen"], 100) << "the first reply has the number it was given";
    EXPECT_EQ(second_tab["base"], 0);
    EXPECT_EQ(second_tab["fresh"].size(), 3u);

    commands.answer = std::string(R"({"tick":2,"events":[{"id":1}],"paused":false})");
    for (const auto& tab : {first_tab, second_tab}) {
        // Only tick changed between the two answers, so each tab's next reply is based on the gen
        // it holds and carries one fresh key; dump turns the number into its digits for the query.
        const auto next = state("holds=" + tab["gen"].dump());
        EXPECT_EQ(next["base"], tab["gen"]);
        EXPECT_EQ(next["fresh"].size(), 1u) << "only the tick";
    }
    EXPECT_EQ(state("holds=" + first_tab["gen"].dump())["base"], 0) << "a reply no longer kept: complete";
    // A well-formed number that names no reply falls back to a complete answer with base 0, not to
    // an error.
    EXPECT_EQ(state("holds=999999")["base"], 0) << "an unknown reply: complete";

    EXPECT_EQ(answer_state(endpoints, "GET", "").body, commands.answer.value())
        << "without the parameter: the whole view, as always";
    // HEAD with holds still gets the plain whole view, just as a request with no holds parameter
    // does.
    EXPECT_EQ(answer_state(endpoints, "HEAD", "holds=0").body, commands.answer.value());
}

TEST(StateInPieces, BadParametersAreRefusedBeforeTheWorldIsAskedFor) {
    const struct {
        const char* query;
        const char* error;
    } rows[] = {
        {"holds=", "The holds parameter must be the number of the reply the page holds."},
        {"holds=-1", "The holds parameter must be the number of the reply the page holds."},
        {"holds=12x", "The holds parameter must be the number of the reply the page holds."},
        {"holds=99999999999999999999999", "The holds parameter must be the number of the reply the page holds."},
        {"page=", "The page parameter must be a name of letters, digits, - and _ (at most 64)."},
        {"holds=1&page=a%20b", "The page parameter must be a name of letters, digits, - and _ (at most 64)."},
    };
    // A new runner for each row; each bad holds value (empty, negative, not all digits, or too
    // large) and each bad page name (empty, or with a space after decoding) must give 400 before
    // any command runs.
    for (const auto& row : rows) {
        FakeCommands commands;
        ApiEndpoints endpoints(commands.runner());
        EXPECT_EQ(answer_state(endpoints, "GET", row.query),
                  (HttpAnswer{400, error_body(row.error)}))
            << row.query;
        EXPECT_EQ(commands.name, std::nullopt) << row.query;
    }
}

// The clock keeper hears every request for the world, named or not, and
// every page that says it leaves; a malformed leave says nothing.
TEST(PageSignalsFromRequests, AskingAndLeavingReachTheSignals) {
    FakeCommands commands;
    std::vector<std::string> heard;
    // The first callback is the one for asking and the second the one for leaving, so their order
    // here decides which word each signal records.
    PageSignals signals{
        [&](std::string_view page) { heard.push_back("asked " + std::string(page)); },
        [&](std::string_view page) { heard.push_back("left " + std::string(page)); },
    };
    ApiEndpoints endpoints(commands.runner(), signals);
    const struct {
        const char* method;
        const char* path;
        const char* query;
        const char* body;
    } requests[] = {
        {"GET", "/api/state", "holds=0&page=tab-1", ""},
        {"GET", "/api/state", "", ""},
        {"POST", "/api/leave", "", R"("tab-1")"},
        {"POST", "/api/leave", "", R"({"page":"tab-1"})"},
        {"POST", "/api/leave", "", R"("../tab")"},
        {"POST", "/api/action", "page=tab-2", R"({"type":"pause"})"},
    };
    std::vector<int> statuses;
    for (const auto& request : requests) {
        const auto query = parameters(request.query);
        statuses.push_back(endpoints.answer(ApiRequest{request.method, request.path, query, request.body}).status);
    }
    // A state request without page still signals asked, with an empty name; leave takes only a
    // JSON string with a valid page name, so the object body and "../tab" get 400 and signal
    // nothing; the action request with page=tab-2 signals nothing.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 400, 400, 200}));
    EXPECT_EQ(heard, (std::vector<std::string>{"asked tab-1", "asked ", "left tab-1"}));
}

TEST(ErrorBody, EscapesAndSurvivesInvalidUtf8) {
    EXPECT_EQ(error_body("say \"hi\"\n"), R"({"error":"say \"hi\"\n"})");
    // The lone 0xFF byte is expected to come out as U+FFFD, the bytes EF BF BD in UTF-8, rather
    // than making the error body fail.
    EXPECT_EQ(error_body("bad \xff byte"), "{\"error\":\"bad \xEF\xBF\xBD byte\"}");
}

}  // namespace
}  // namespace vantorr::web
