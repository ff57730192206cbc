#include "web_options.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "vantorr_version.hpp"

namespace vantorr::web {
namespace {

Result<WebOptions> parse(std::vector<std::string_view> arguments) { return parse_web_options(arguments); }

TEST(ParseWebOptions, ReadsPortAndDataDirectoryInEitherForm) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::uint16_t port;
        std::optional<std::filesystem::path> data_directory;
    };
    const Case cases[] = {
        {{}, kDefaultPort, std::nullopt},
        {{"--port", "8080"}, 8080, std::nullopt},
        {{"--port=0"}, 0, std::nullopt},
        {{"--port", "65535", "--data-dir", "/tmp/save"}, 65535, "/tmp/save"},
        {{"--data-dir=relative/dir"}, kDefaultPort, "relative/dir"},
        {{"--port", "1", "--port", "2"}, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto options = parse(c.arguments);
        ASSERT_TRUE(options) << options.error();
        EXPECT_EQ(options.value().port, c.port);
        EXPECT_EQ(options.value().data_directory, c.data_directory);
        EXPECT_FALSE(options.value().show_help);
    }
    EXPECT_TRUE(parse({"--help"}).value().show_help);
}

TEST(ParseWebOptions, CollectsAnalyticsOnlyWhenAsked) {
    EXPECT_FALSE(parse({}).value().collect_analytics);
    const auto options = parse({"--collect-analytics", "--port", "0"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_TRUE(options.value().collect_analytics);
    EXPECT_EQ(options.value().port, 0);
}

TEST(ParseWebOptions, HelpAndVersionPrintInsteadOfServing) {
    EXPECT_EQ(text_to_print(parse({"--port", "0"}).value()), std::nullopt);
    EXPECT_EQ(text_to_print(parse({"--version"}).value()), "vantorr-web (Vantorr) " + std::string(kProgramVersion) + "\n");
    EXPECT_EQ(text_to_print(parse({"--version", "--help"}).value()), std::string(kUsage));
}

TEST(ParseWebOptions, RefusesWithOneLine) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--port"}, "--port needs a value"},
        {{"--port", "65536"}, "--port needs a number from 0 to 65535, not \"65536\""},
        {{"--port", "-1"}, "--port needs a number from 0 to 65535, not \"-1\""},
        {{"--port=80x"}, "--port needs a number from 0 to 65535, not \"80x\""},
        {{"--port="}, "--port needs a number from 0 to 65535, not \"\""},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir="}, "--data-dir needs a directory"},
        {{"--verbose"}, "Unknown option: --verbose"},
        {{"8080"}, "Unknown option: 8080"},
        {{"--collect-analytics=yes"}, "--collect-analytics takes no value"},
        {{"--version=1"}, "--version takes no value"},
    };
    for (const auto& c : cases) {
        const auto options = parse(c.arguments);
        ASSERT_FALSE(options) << c.error;
        EXPECT_EQ(options.error(), c.error);
    }
}

}  // namespace
}  // namespace vantorr::web
