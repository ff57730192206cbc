// Reading an action from the console's JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "actions.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;

// Each type carries at most one string field, read into the action's second member: kind for buy
// and practice, host for the host actions, source_ip for block_source; field-less types leave it
// empty. Key order is free, other keys are ignored even when they belong to another action or have
// the wrong type, and the text is kept untrimmed, even when empty.
TEST(ReadAction, ReadsEveryTypeWithItsOneFieldAndIgnoresTheRest) {
    struct Row {
        const char* why;
        const char* json;
        Action expected;
    };
    const Row rows[] = {
        {"buy carries a service kind", R"({"type":"buy","kind":"database"})", {Type::Buy, "database"}},
        {"deploy carries a host", R"({"type":"deploy","host":"DB-01"})", {Type::Deploy, "DB-01"}},
        {"block_source carries source_ip", R"({"type":"block_source","source_ip":"1.2.3.4"})",
         {Type::BlockSource, "1.2.3.4"}},
        {"isolate", R"({"type":"isolate","host":"WEB-01"})", {Type::Isolate, "WEB-01"}},
        {"resume", R"({"type":"resume","host":"WEB-01"})", {Type::Resume, "WEB-01"}},
        {"rotate_credentials has no field", R"({"type":"rotate_credentials"})", {Type::RotateCredentials, ""}},
        {"disable_user has no field", R"({"type":"disable_user"})", {Type::DisableUser, ""}},
        {"enable_user has no field", R"({"type":"enable_user"})", {Type::EnableUser, ""}},
        {"patch", R"({"type":"patch","host":"WEB-01"})", {Type::Patch, "WEB-01"}},
        {"restore", R"({"type":"restore","host":"WEB-01"})", {Type::Restore, "WEB-01"}},
        {"segment has no field", R"({"type":"segment"})", {Type::Segment, ""}},
        {"pause has no field", R"({"type":"pause"})", {Type::Pause, ""}},
        {"practice carries an attack kind", R"({"type":"practice","kind":"web_compromise"})",
         {Type::Practice, "web_compromise"}},
        {"the tag may come last", R"({"kind":"web","type":"buy"})", {Type::Buy, "web"}},
        {"the tag may sit between unknown keys",
         R"({"note":{"a":[1,null]},"type":"restore","extra":7,"host":"WEB-01"})", {Type::Restore, "WEB-01"}},
        {"another action's field is just an unknown key", R"({"type":"segment","host":"WEB-01"})",
         {Type::Segment, ""}},
        {"a field-less action ignores a mistyped stray field", R"({"type":"pause","kind":5})", {Type::Pause, ""}},
        {"field text is taken as it is, not trimmed", R"({"type":"isolate","host":" WEB-01 "})",
         {Type::Isolate, " WEB-01 "}},
        {"an empty field text is still a text", R"({"type":"buy","kind":""})", {Type::Buy, ""}},
    };
    // Rows are written as JSON text and parsed here, so every row reaches read_action as a valid
    // document.
    for (const auto& row : rows) {
        const auto read = read_action(nlohmann::json::parse(row.json));
        ASSERT_TRUE(read.ok()) << row.why << ": " << read.error();
        EXPECT_EQ(read.value(), row.expected) << row.why;
    }
}

// The rows show the order of checks: the body must be an object, then type must be present, a
// string and a known name matched case-sensitively, then the action's own field must be present
// and a string; each failure yields its exact line.
TEST(ReadAction, UnreadableBodiesFailWithOneClearLine) {
    struct Row {
        const char* why;
        nlohmann::json json;
        std::string error;
    };
    // The accepted names in the order every unknown-type error lists them.
    const std::string types =
        "expected one of buy, deploy, block_source, isolate, resume, rotate_credentials, disable_user, "
        "enable_user, patch, restore, segment, pause, practice";
    // The missing-host row passes a kind: a field counts only under the name its action reads.
    const Row rows[] = {
        {"no type at all", nlohmann::json::object(), "missing field `type`"},
        {"a field but no type", {{"kind", "web"}}, "missing field `type`"},
        {"type is null", {{"type", nullptr}}, "field `type` must be a string"},
        {"type is a number", {{"type", 3}}, "field `type` must be a string"},
        {"type is an object", {{"type", {{"name", "buy"}}}}, "field `type` must be a string"},
        {"unknown type", {{"type", "teleport"}}, "unknown action type \"teleport\", " + types},
        {"types are case-sensitive", {{"type", "Buy"}, {"kind", "web"}}, "unknown action type \"Buy\", " + types},
        {"a line break in the type is escaped, not echoed", {{"type", "pa\nuse"}},
         "unknown action type \"pa\\nuse\", " + types},
        {"missing field", {{"type", "buy"}}, "missing field `kind` for action `buy`"},
        {"missing host", {{"type", "restore"}, {"kind", "WEB-01"}}, "missing field `host` for action `restore`"},
        {"field is a number", {{"type", "buy"}, {"kind", 7}}, "field `kind` must be a string"},
        {"field is null", {{"type", "isolate"}, {"host", nullptr}}, "field `host` must be a string"},
        {"field is an object", {{"type", "patch"}, {"host", {{"id", "WEB-01"}}}}, "field `host` must be a string"},
        {"field is an array", {{"type", "block_source"}, {"source_ip", nlohmann::json::array({"1.2.3.4"})}},
         "field `source_ip` must be a string"},
        {"body is an array", nlohmann::json::array({"buy", "web"}), "an action must be a JSON object"},
        {"body is a string", "buy", "an action must be a JSON object"},
        {"body is null", nullptr, "an action must be a JSON object"},
        {"body is a number", 42, "an action must be a JSON object"},
    };
    // Values are built as JSON directly, so non-object bodies such as arrays, strings, null and
    // numbers can be tested.
    for (const auto& row : rows) {
        const auto read = read_action(row.json);
        ASSERT_FALSE(read.ok()) << row.why;
        EXPECT_EQ(read.error(), row.error) << row.why;
    }
}

// Only the first 40 bytes of an unknown type are echoed; the two-byte character at bytes 39 and 40
// would be split by the cut, so it is dropped whole and the 39 x's are followed by the shortening
// mark.
TEST(ReadAction, AHugeUnknownTypeIsShortenedOnACharacterBoundary) {
    // 39 ASCII bytes then "é" (two bytes) straddling the 40-byte cut.
    const std::string type = std::string(39, 'x') + "\xC3\xA9" + std::string(1 << 20, 'y');
    const auto read = read_action(nlohmann::json{{"type", type}});
    ASSERT_FALSE(read.ok());
    // The expected opening: the echo, the mark, the closing quote and the start of the list of
    // accepted types.
    const std::string shown = "unknown action type \"" + std::string(39, 'x') + "\xE2\x80\xA6\", expected";
    EXPECT_EQ(read.error().substr(0, shown.size()), shown);
    // However long the type, the whole message stays under 300 bytes; here the input exceeds a
    // megabyte.
    EXPECT_LT(read.error().size(), 300u);
}

}  // namespace
}  // namespace vantorr
