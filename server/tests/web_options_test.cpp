/*
 * Drives parse_web_options over argument lists and checks either the WebOptions it gives or the
 * single error line it refuses with. The cases cover --port and --data-dir in both "--name value"
 * and "--name=value" forms, and the --collect-analytics flag. A new run can be chosen either by
 * --new-run with --pace and --seed or by a lone --code. --help and --version make text_to_print
 * return text in place of serving. Errors from the run-code decoder and the rule, pace and seed
 * readers reach the user prefixed with the option's name.
 */
#include "web_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "run_code.hpp"
#include "vantorr_version.hpp"

namespace vantorr::web {
namespace {

// Takes the arguments by value as a vector, so each case can pass a braced list of string_views.
Result<WebOptions> parse(std::vector<std::string_view> arguments) { return parse_web_options(arguments); }

TEST(ParseWebOptions, ReadsPortAndDataDirectoryInEitherForm) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::uint16_t port;
        std::optional<std::filesystem::path> data_directory;
    };
    // With no arguments, the port is kDefaultPort and no data directory is set.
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
    // --help sets show_help. The plain parses above must leave it false.
    EXPECT_TRUE(parse({"--help"}).value().show_help);
}

TEST(ParseWebOptions, CollectsAnalyticsOnlyWhenAsked) {
    // Analytics are off unless the flag is given, and the flag sits beside other options in any
    // order.
    EXPECT_FALSE(parse({}).value().collect_analytics);
    const auto options = parse({"--collect-analytics", "--port", "0"});
    ASSERT_TRUE(options) << options.error();
    EXPECT_TRUE(options.value().collect_analytics);
    EXPECT_EQ(options.value().port, 0);
}

TEST(ParseWebOptions, ReadsANewRunWithItsPaceAndSeed) {
    // With no --new-run or --code, new_run stays empty and the server keeps whatever run it has.
    EXPECT_EQ(parse({}).value().new_run, std::nullopt);
    struct Case {
        std::vector<std::string_view> arguments;
        RuleSet rules;
        Pace pace;
        u64 seed;
    };
    const Case cases[] = {
        {{"--new-run=classic"}, RuleSet::classic, Pace::standard, kDefaultRunSeed},
        {{"--seed=7", "--new-run", "escalation", "--pace=calm"}, RuleSet::escalation, Pace::calm, 7},
        {{"--new-run=escalation", "--seed", "18446744073709551615"}, RuleSet::escalation, Pace::standard,
         18446744073709551615ULL},
    };
    for (const auto& c : cases) {
        const auto options = parse(c.arguments);
        ASSERT_TRUE(options) << options.error();
        ASSERT_TRUE(options.value().new_run) << c.arguments.front();
        // --new-run yields the NewRun alternative, which carries the full RunSettings.
        ASSERT_TRUE(std::holds_alternative<NewRun>(*options.value().new_run)) << c.arguments.front();
        const RunSettings& settings = std::get<NewRun>(*options.value().new_run).settings;
        EXPECT_EQ(settings.rules, c.rules);
        EXPECT_EQ(settings.pace, c.pace);
        EXPECT_EQ(settings.seed, c.seed);
    }
}

TEST(ParseWebOptions, ReadsACodeAloneAndRefusesItBesideTheSettings) {
    // The code is made by encode_run_code, so these cases do not depend on how a code is written.
    const std::string code = encode_run_code(RunSettings{RuleSet::escalation, Pace::calm, 99});
    const std::string code_option = "--code=" + code;
    // Both --code=CODE next to another option and the split form "--code CODE" are read.
    for (const std::vector<std::string_view>& arguments : {std::vector<std::string_view>{code_option, "--port=0"},
                                                          std::vector<std::string_view>{"--code", code}}) {
        const auto options = parse(arguments);
        ASSERT_TRUE(options) << options.error();
        ASSERT_TRUE(options.value().new_run);
        // --code yields NewCodeRun holding the code text exactly as given; it is not decoded into
        // settings here.
        ASSERT_TRUE(std::holds_alternative<NewCodeRun>(*options.value().new_run));
        EXPECT_EQ(std::get<NewCodeRun>(*options.value().new_run).code, code);
    }
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // A code names rules, pace and seed together, so --new-run or --seed beside it is refused in
    // either order, with the error naming the other option.
    const Case cases[] = {
        {{code_option, "--new-run=escalation"}, "--code names the whole run: leave out --new-run"},
        {{"--seed=3", code_option}, "--code names the whole run: leave out --seed"},
        {{"--code"}, "--code needs a value"},
        {{"--code=VT1-ESC-FAST-7K2M9QH4"}, "--code: " + decode_run_code("VT1-ESC-FAST-7K2M9QH4").error()},
    };
    for (const auto& c : cases) {
        const auto options = parse(c.arguments);
        ASSERT_FALSE(options) << c.error;
        EXPECT_EQ(options.error(), c.error);
    }
    EXPECT_NE(web_usage().find("  --code=CODE"), std::string::npos);
}

TEST(ParseWebOptions, HelpAndVersionPrintInsteadOfServing) {
    // Neither --help nor --version: nothing is printed, so the server goes on to serve.
    EXPECT_EQ(text_to_print(parse({"--port", "0"}).value()), std::nullopt);
    // The version line joins the program name with kProgramVersion and ends with a newline.
    EXPECT_EQ(text_to_print(parse({"--version"}).value()), "vantorr-web (Vantorr) " + std::string(kProgramVersion) + "\n");
    // With both flags, the help text wins over the version line.
    EXPECT_EQ(text_to_print(parse({"--version", "--help"}).value()), web_usage());
    EXPECT_NE(web_usage().find("  --new-run=RULES"), std::string::npos);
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
        {{"--new-run=classical"}, "--new-run: Unknown rule set \"classical\": use classic or escalation."},
        {{"--new-run"}, "--new-run needs a value"},
        {{"--new-run=escalation", "--pace=slow"}, "--pace: Unknown pace \"slow\": use standard or calm."},
        {{"--new-run=classic", "--seed=0"},
         "--seed: Seed \"0\" is not a whole number from 1 to 18446744073709551615."},
        {{"--new-run=classic", "--seed", "seven"},
         "--seed: Seed \"seven\" is not a whole number from 1 to 18446744073709551615."},
        {{"--pace=calm"}, "--pace only goes with --new-run"},
        {{"--seed=7"}, "--seed only goes with --new-run"},
    };
    for (const auto& c : cases) {
        const auto options = parse(c.arguments);
        ASSERT_FALSE(options) << c.error;
        EXPECT_EQ(options.error(), c.error);
    }
}

}  // namespace
}  // namespace vantorr::web
