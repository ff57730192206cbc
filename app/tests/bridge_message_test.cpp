/*
 * Checks parse_bridge_message and ascii_json. parse_bridge_message turns one text message from the
 * page into a command name, an arguments object and an optional base number. ascii_json rewrites
 * JSON text so that every byte is ASCII while the JSON keeps its meaning. Missing and null
 * arguments both become an empty object, and an unknown field such as "id" is ignored. Each
 * malformed message is refused with one of four fixed texts, which the tests compare word for
 * word.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "bridge_message.hpp"

namespace vantorr::app {
namespace {

using nlohmann::json;

TEST(BridgeMessage, NamesTheCommandAndItsArguments) {
    const struct {
        const char* message;
        const char* command;
        json args;
        // base is absent unless the message names one, so zero is a real value and not the same as
        // absence; the largest case takes the full unsigned 64-bit range.
        std::optional<std::uint64_t> base = std::nullopt;
    } cases[] = {
        {R"({"command":"get_world"})", "get_world", json::object()},
        {R"({"command":"get_world","args":null})", "get_world", json::object()},
        {R"({"command":"search_logs","args":{"query":"host = WEB-01"}})", "search_logs",
         {{"query", "host = WEB-01"}}},
        {R"({"command":"act","args":{"action":{"type":"pause"}},"id":4})", "act", {{"action", {{"type", "pause"}}}}},
        {R"({"command":"</script>\u2028","args":{}})", "</script>\u2028", json::object()},
        {R"({"command":"get_world","args":null,"base":0})", "get_world", json::object(), 0},
        {R"({"command":"get_world","base":18446744073709551615})", "get_world", json::object(), UINT64_MAX},
    };
    for (const auto& c : cases) {
        const auto call = parse_bridge_message(c.message);
        ASSERT_TRUE(call.ok()) << c.message << ": " << call.error();
        EXPECT_EQ(call.value().command, c.command) << c.message;
        EXPECT_EQ(call.value().args, c.args) << c.message;
        EXPECT_EQ(call.value().base, c.base) << c.message;
    }
}

// Empty text, a cut-off object, trailing text, an array and a byte that is not valid UTF-8 all get
// the same first refusal. A negative, fractional or quoted base is refused as well.
TEST(BridgeMessage, RefusesWhatIsNotACall) {
    const struct {
        const char* message;
        const char* failure;
    } cases[] = {
        {"", "Command message is not a JSON object"},
        {"get_world", "Command message is not a JSON object"},
        {R"({"command":"act")", "Command message is not a JSON object"},
        {R"({"command":"act"} trailing)", "Command message is not a JSON object"},
        {R"(["get_world"])", "Command message is not a JSON object"},
        {"{\"command\":\"act\xff\"}", "Command message is not a JSON object"},
        {R"({"args":{}})", "Command name must be a text"},
        {R"({"command":5})", "Command name must be a text"},
        {R"({"command":null})", "Command name must be a text"},
        {R"({"command":"act","args":[1]})", "Command arguments must be a JSON object"},
        {R"({"command":"act","args":"{\"action\":1}"})", "Command arguments must be a JSON object"},
        {R"({"command":"get_world","base":-1})", "Command base must be a reply number"},
        {R"({"command":"get_world","base":1.5})", "Command base must be a reply number"},
        {R"({"command":"get_world","base":"3"})", "Command base must be a reply number"},
    };
    for (const auto& c : cases) {
        const auto call = parse_bridge_message(c.message);
        ASSERT_FALSE(call.ok()) << c.message;
        EXPECT_EQ(call.error(), c.failure) << c.message;
    }
}

// The escaped text must be pure ASCII and mean exactly the same JSON.
TEST(AsciiJson, EscapesEverythingOutsideAsciiAndKeepsTheMeaning) {
    const struct {
        const char* why;
        std::string json;
        std::string expected;
    } cases[] = {
        {"plain ASCII is untouched", R"({"a":"b \"q\" </script>","n":[1,2.5]})",
         R"({"a":"b \"q\" </script>","n":[1,2.5]})"},
        {"two-byte character", "[\"a \xC2\xB7 b\"]", R"(["a \u00b7 b"])"},
        {"three-byte characters", "[\"\xE2\x80\xA8\xE2\x80\x94\"]", R"(["\u2028\u2014"])"},
        {"character beyond U+FFFF", "[\"\xF0\x9F\x9B\xA1\"]", R"(["\ud83d\udee1"])"},
        {"stray and cut bytes", "[\"\xFF\xE2\x80\"]", R"(["\ufffd\ufffd\ufffd"])"},
        {"encoded surrogate", "[\"\xED\xA0\x80\"]", R"(["\ufffd\ufffd\ufffd"])"},
        {"long ASCII runs around a character, and a last one",
         "[\"abcdefghijklmnopq\xC2\xB7rstuvwxyz0123456789\",\"\xC2\xB7\"]",
         R"(["abcdefghijklmnopq\u00b7rstuvwxyz0123456789","\u00b7"])"},
    };
    for (const auto& c : cases) {
        const std::string escaped = ascii_json(c.json);
        EXPECT_EQ(escaped, c.expected) << c.why;
        // Every byte of the output must be below 0x80, whatever the input held.
        for (const char ch : escaped) {
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << c.why;
        }
        // With exceptions off, bad input parses to a discarded value instead of throwing; only
        // inputs that parse are checked for the same meaning after escaping.
        const json original = json::parse(c.json, nullptr, false);
        if (!original.is_discarded()) {
            EXPECT_EQ(json::parse(escaped), original) << c.why;
        }
    }
}

}  // namespace
}  // namespace vantorr::app
