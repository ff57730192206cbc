/*
 * Checks read_notification, which reads the arguments of notification.send into key, title and
 * body texts, or else a refusal that names the first argument breaking a rule.
 */
#include <gtest/gtest.h>

#include <string>

#include "desktop_notification.hpp"

namespace vantorr::app {
namespace {

using nlohmann::json;

TEST(DesktopNotification, ReadsTheThreeTexts) {
    const auto read = read_notification(
        {{"key", "alert-3-120"}, {"title", "Threat on WEB-01: Advisory"}, {"body", "Answer: Patch WEB-01"}});
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().key, "alert-3-120");
    EXPECT_EQ(read.value().title, "Threat on WEB-01: Advisory");
    EXPECT_EQ(read.value().body, "Answer: Patch WEB-01");
    // An empty body is accepted, unlike an empty key or title.
    EXPECT_TRUE(read_notification({{"key", "k"}, {"title", "t"}, {"body", ""}}).ok());
}

TEST(DesktopNotification, RefusesWhatIsNotOneLineOfTextWithinItsLimit) {
    const json good = {{"key", "k"}, {"title", "t"}, {"body", "b"}};
    // with copies the good arguments and replaces one value, so each case breaks exactly one rule.
    const auto with = [&](const char* key, json value) {
        json args = good;
        args[key] = std::move(value);
        return args;
    };
    // Limits are counted in bytes. A 65-byte key and a 301-byte body are each one byte past the
    // limit named in the refusal. A newline or a bell character fails the one-line rule.
    const struct {
        json args;
        const char* refusal;
    } cases[] = {
        {json::array(), "A notification needs \"key\", \"title\" and \"body\""},
        {json{{"title", "t"}, {"body", "b"}}, "Argument \"key\" must be text"},
        {with("title", 3), "Argument \"title\" must be text"},
        {with("key", ""), "Argument \"key\" must not be empty"},
        {with("title", ""), "Argument \"title\" must not be empty"},
        {with("body", "two\nlines"), "Argument \"body\" must be one line of text"},
        {with("title", "bell\x07"), "Argument \"title\" must be one line of text"},
        {with("key", std::string(65, 'k')), "Argument \"key\" is longer than 64 bytes"},
        {with("body", std::string(301, 'b')), "Argument \"body\" is longer than 300 bytes"},
    };
    for (const auto& c : cases) {
        const auto read = read_notification(c.args);
        ASSERT_FALSE(read.ok()) << c.args.dump();
        EXPECT_EQ(read.error(), c.refusal);
    }
}

}  // namespace
}  // namespace vantorr::app
