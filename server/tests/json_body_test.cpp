#include "json_body.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace vantorr::web {
namespace {

constexpr std::string_view kInvalid = "Request body is not valid JSON.";

// A key counts as repeated only within its own object: the same key in a
// sibling or a nested object is a different key.
TEST(ReadJsonBody, KeysRepeatOnlyWithinTheirOwnObject) {
    for (const char* body : {R"([{"a":1},{"a":2}])", R"({"a":{"a":1}})", R"({"x":{"a":1},"y":{"a":2},"a":3})"}) {
        const auto read = read_json_body(body, kInvalid);
        ASSERT_TRUE(read) << body << ": " << read.error();
        EXPECT_EQ(read.value(), nlohmann::json::parse(body)) << body;
    }
}

// Many objects in one body are read in one pass each, however many there are.
TEST(ReadJsonBody, ReadsALargeFlatBodyOfEmptyObjects) {
    constexpr std::size_t kObjects = 20000;
    std::string body = "[";
    for (std::size_t i = 0; i < kObjects; ++i) body += i == 0 ? "{}" : ",{}";
    body += "]";
    const auto read = read_json_body(body, kInvalid);
    ASSERT_TRUE(read) << read.error();
    ASSERT_TRUE(read.value().is_array());
    EXPECT_EQ(read.value().size(), kObjects);
    EXPECT_EQ(read.value().back(), nlohmann::json::object());
}

// A repeated key can be as long as the body: the error stays one short line.
TEST(ReadJsonBody, QuotesOnlyTheStartOfALongRepeatedKey) {
    const std::string key(60000, 'k');
    const std::string body = "{\"" + key + "\":1,\"" + key + "\":2}";
    const auto read = read_json_body(body, kInvalid);
    ASSERT_FALSE(read);
    EXPECT_LT(read.error().size(), 120u);
    EXPECT_EQ(read.error().rfind("Request body has the key \"kkkk", 0), 0u) << read.error();
    EXPECT_NE(read.error().find("…\" twice in one object."), std::string::npos) << read.error();
}

}  // namespace
}  // namespace vantorr::web
