/*
 * Checks the command-line handling of the desktop program. It covers which request the arguments
 * make, how GTK's own help lines are carried into the program's help, and how the new-run options
 * are taken out of the argument list. take_new_run_options yields either the chosen run or a
 * one-line refusal. The run is plain settings from --new-run, --pace and --seed, or a whole run
 * from --code. It comes with the arguments left for GTK, in their original order.
 */
#include "desktop_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "run_code.hpp"

namespace vantorr::app {
namespace {

TEST(DesktopRequest, HelpAndVersionAnywhereBeforeTheEndOfOptions) {
    struct Case {
        std::vector<std::string_view> arguments;
        DesktopRequest request;
    };
    // Whichever of the help or version options comes first decides the request. After "--" neither
    // counts, and "--version=1" with an attached value is not the version request.
    const Case cases[] = {
        {{}, DesktopRequest::Play},
        {{"--display=:1", "--gtk-module", "x"}, DesktopRequest::Play},
        {{"--display=:1", "--version"}, DesktopRequest::ShowVersion},
        {{"--help"}, DesktopRequest::ShowHelp},
        {{"-h"}, DesktopRequest::ShowHelp},
        {{"-?"}, DesktopRequest::ShowHelp},
        {{"--help-gtk"}, DesktopRequest::ShowHelp},
        {{"--help-all", "--version"}, DesktopRequest::ShowHelp},
        {{"--version", "--help"}, DesktopRequest::ShowVersion},
        {{"--", "--help"}, DesktopRequest::Play},
        {{"--version=1"}, DesktopRequest::Play},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop_request(c.arguments), c.request) << (c.arguments.empty() ? "" : c.arguments.front());
    }
}

TEST(DesktopHelp, CarriesGtkOptionLinesAsGtkWroteThem) {
    // Only the indented option lines under GTK's heading are kept; the usage line, the heading and
    // the trailing blank line are dropped.
    const std::string glib_help =
        "Usage:\n  vantorr [OPTION\xE2\x80\xA6]\n\nGTK+ Options\n"
        "  --class=CLASS            Program class as used by the window manager\n"
        "  --display=DISPLAY        X display to use\n\n";
    const std::string lines = option_lines(glib_help);
    EXPECT_EQ(lines,
              "  --class=CLASS            Program class as used by the window manager\n"
              "  --display=DISPLAY        X display to use\n");
    const std::string help = desktop_help(lines);
    // desktop_help sets the kept lines under its own "GTK options:" heading.
    EXPECT_NE(help.find("\nGTK options:\n" + lines), std::string::npos) << help;
}

TEST(TakeNewRunOptions, TakesItsOwnOptionsAndLeavesGtksInOrder) {
    // A value may be attached with "=" or given as the next argument. "--" ends option taking, so
    // the "--seed=3" after it stays with GTK together with the "--".
    const std::vector<std::string_view> arguments = {"--display=:1", "--new-run", "escalation", "--class=x",
                                                     "--pace=calm", "--seed=9", "--", "--seed=3"};
    const auto run = take_new_run_options(arguments);
    ASSERT_TRUE(run) << run.error();
    ASSERT_TRUE(run.value().new_run);
    ASSERT_TRUE(std::holds_alternative<NewRun>(*run.value().new_run));
    const RunSettings& settings = std::get<NewRun>(*run.value().new_run).settings;
    EXPECT_EQ(settings.rules, RuleSet::escalation);
    EXPECT_EQ(settings.pace, Pace::calm);
    EXPECT_EQ(settings.seed, 9u);
    EXPECT_EQ(run.value().gtk_arguments,
              (std::vector<std::string_view>{"--display=:1", "--class=x", "--", "--seed=3"}));

    // Without any new-run option, new_run stays empty instead of holding default settings.
    const auto plain = take_new_run_options(std::vector<std::string_view>{"--display=:1"});
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain.value().new_run, std::nullopt);
}

TEST(TakeNewRunOptions, TakesACodeAsAWholeRun) {
    // A code built from settings is passed on as the code text itself in NewCodeRun, while the GTK
    // argument beside it stays in the list.
    const std::string code = encode_run_code(RunSettings{RuleSet::escalation, Pace::calm, 12});
    const std::string option = "--code=" + code;
    const auto run = take_new_run_options(std::vector<std::string_view>{"--class=x", option});
    ASSERT_TRUE(run) << run.error();
    ASSERT_TRUE(run.value().new_run);
    ASSERT_TRUE(std::holds_alternative<NewCodeRun>(*run.value().new_run));
    EXPECT_EQ(std::get<NewCodeRun>(*run.value().new_run).code, code);
    EXPECT_EQ(run.value().gtk_arguments, (std::vector<std::string_view>{"--class=x"}));
}

TEST(TakeNewRunOptions, RefusesBadValuesWithOneLine) {
    const std::string code = encode_run_code(RunSettings{RuleSet::escalation, Pace::standard, 5});
    const std::string code_option = "--code=" + code;
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    // --pace and --seed alone are refused. Next to --code, any of --new-run, --seed or --pace is
    // refused whatever the order, with the refusal naming that option. Each refusal from a value
    // check carries the option name in front of the checker's text.
    const Case cases[] = {
        {{"--new-run=arcade"}, "--new-run: Unknown rule set \"arcade\": use classic or escalation."},
        {{"--new-run"}, "--new-run needs a value"},
        {{"--new-run=classic", "--pace=fast"}, "--pace: Unknown pace \"fast\": use standard or calm."},
        {{"--new-run=classic", "--seed=-1"},
         "--seed: Seed \"-1\" is not a whole number from 1 to 18446744073709551615."},
        {{"--seed=5"}, "--seed only goes with --new-run"},
        {{"--pace", "calm"}, "--pace only goes with --new-run"},
        {{code_option, "--new-run=classic"}, "--code names the whole run: leave out --new-run"},
        {{"--seed=5", "--code", code}, "--code names the whole run: leave out --seed"},
        {{"--pace=calm", code_option}, "--code names the whole run: leave out --pace"},
        {{"--code"}, "--code needs a value"},
    };
    for (const auto& c : cases) {
        const auto run = take_new_run_options(c.arguments);
        ASSERT_FALSE(run) << c.error;
        EXPECT_EQ(run.error(), c.error);
    }
    // For an unreadable code, the refusal is the decoder's own text behind "--code: ", so this
    // check does not depend on that wording.
    const auto bad_code = take_new_run_options(std::vector<std::string_view>{"--code=VT1-ESC-FAST-7K2M9QH4"});
    ASSERT_FALSE(bad_code);
    EXPECT_EQ(bad_code.error(), "--code: " + decode_run_code("VT1-ESC-FAST-7K2M9QH4").error());
}

TEST(DesktopHelp, NamesTheNewRunOptions) {
    // Even with no GTK lines, the help still names all four new-run options.
    const std::string help = desktop_help("");
    for (const char* option : {"  --new-run=RULES", "  --pace=PACE", "  --seed=N", "  --code=CODE"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vantorr::app
