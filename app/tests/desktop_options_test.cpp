#include "desktop_options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vantorr::app {
namespace {

TEST(DesktopRequest, HelpAndVersionAnywhereBeforeTheEndOfOptions) {
    struct Case {
        std::vector<std::string_view> arguments;
        DesktopRequest request;
    };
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
    const std::string glib_help =
        "Usage:\n  vantorr [OPTION\xE2\x80\xA6]\n\nGTK+ Options\n"
        "  --class=CLASS            Program class as used by the window manager\n"
        "  --display=DISPLAY        X display to use\n\n";
    const std::string lines = option_lines(glib_help);
    EXPECT_EQ(lines,
              "  --class=CLASS            Program class as used by the window manager\n"
              "  --display=DISPLAY        X display to use\n");
    const std::string help = desktop_help(lines);
    EXPECT_NE(help.find("\nGTK options:\n" + lines), std::string::npos) << help;
}

}  // namespace
}  // namespace vantorr::app
