#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge_message.hpp"

namespace vantorr::app {
namespace {

using nlohmann::json;

TEST(BridgeMessage, ReadsIdCommandAndArguments) {
    const auto call = parse_bridge_message(R"({"id":7,"command":"act","args":{"action":{"type":"pause"}}})");
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call.value().id, 7u);
    ASSERT_TRUE(call.value().invocation.ok());
    EXPECT_EQ(call.value().invocation.value().command, "act");
    EXPECT_EQ(call.value().invocation.value().args, json::parse(R"({"action":{"type":"pause"}})"));

    for (const char* no_args : {R"({"id":1,"command":"get_world"})", R"({"id":1,"command":"get_world","args":null})"}) {
        const auto bare = parse_bridge_message(no_args);
        ASSERT_TRUE(bare.ok() && bare.value().invocation.ok()) << no_args;
        EXPECT_EQ(bare.value().invocation.value().args, json::object()) << no_args;
    }
}

TEST(BridgeMessage, AnswersABadCallThatHasAnId) {
    const struct {
        const char* message;
        const char* failure;
    } cases[] = {
        {R"({"id":3})", "Command name must be a text"},
        {R"({"id":3,"command":5})", "Command name must be a text"},
        {R"({"id":3,"command":"act","args":[1]})", "Command arguments must be a JSON object"},
        {R"({"id":3,"command":"act","args":"{\"action\":1}"})", "Command arguments must be a JSON object"},
    };
    for (const auto& c : cases) {
        const auto call = parse_bridge_message(c.message);
        ASSERT_TRUE(call.ok()) << c.message;
        EXPECT_EQ(call.value().id, 3u);
        ASSERT_FALSE(call.value().invocation.ok()) << c.message;
        EXPECT_EQ(call.value().invocation.error(), c.failure);
    }
}

TEST(BridgeMessage, DropsWhatCannotBeAnswered) {
    for (const char* message : {"", "not json", "{\"id\":1,", "[1,2]", "\"text\"", R"({"command":"get_world"})",
                                R"({"id":-1,"command":"get_world"})", R"({"id":"1","command":"get_world"})",
                                R"({"id":1.5,"command":"get_world"})", R"({"id":null,"command":"get_world"})"}) {
        EXPECT_FALSE(parse_bridge_message(message).ok()) << message;
    }
}

// The literal must be valid JSON (so it is also a valid script literal) that
// decodes to the text, and must carry none of the characters that end a
// script line or an enclosing <script> element.
TEST(JavascriptStringLiteral, CarriesHostileTextAsData) {
    const struct {
        const char* why;
        std::string text;
        std::string decoded;  // what the page sees
    } cases[] = {
        {"quotes and backslashes", R"(a"b\"c\\)", R"(a"b\"c\\)"},
        {"script end tag", "</script><script>alert(1)</script>", "</script><script>alert(1)</script>"},
        {"line and paragraph separators", "a\u2028b\u2029c", "a\u2028b\u2029c"},
        {"control characters and NUL", std::string("a\0b\n\r\t\x1f\x7f", 9), std::string("a\0b\n\r\t\x1f\x7f", 9)},
        {"code-looking text", "\"); alert(1); (\"", "\"); alert(1); (\""},
        {"multi-byte text", "Ünïcödé · 🛡", "Ünïcödé · 🛡"},
        {"a stray byte", "a\xff" "b", "a\uFFFD" "b"},
        {"a cut sequence before a quote", "a\xe2\x80\"", "a\uFFFD\uFFFD\""},
        {"an overlong slash", "\xc0\xaf", "\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"the empty text", "", ""},
    };
    for (const auto& c : cases) {
        const std::string literal = javascript_string_literal(c.text);
        const json parsed = json::parse(literal, nullptr, false);
        ASSERT_TRUE(parsed.is_string()) << c.why << ": " << literal;
        EXPECT_EQ(parsed.get<std::string>(), c.decoded) << c.why;
        EXPECT_EQ(literal.find("\u2028"), std::string::npos) << c.why;
        EXPECT_EQ(literal.find("\u2029"), std::string::npos) << c.why;
        EXPECT_EQ(literal.find('<'), std::string::npos) << c.why;
        for (const char ch : literal) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.why;
    }
}

TEST(ReplyScript, CallsTheResolverWithIdOutcomeAndText) {
    EXPECT_EQ(reply_script({12, true, R"({"tick":5})"}), R"(window.__vantorrSettle(12,true,"{\"tick\":5}");)");
    EXPECT_EQ(reply_script({13, false, "Unknown host"}), R"(window.__vantorrSettle(13,false,"Unknown host");)");
}

}  // namespace
}  // namespace vantorr::app
