#pragma once
// The desktop program's own command line: --help and --version, answered
// before GTK starts, so that both work without a display (the manual page is
// made from --help at build time). Every other argument is GTK's.

#include <span>
#include <string>
#include <string_view>

namespace vantorr::app {

enum class DesktopRequest { Play, ShowHelp, ShowVersion };

// What the arguments after the program name ask for: the first help or
// version option wins. GLib's own help options (-?, --help-all, --help-gtk)
// show the whole help too, since it already lists GTK's options; "--" ends
// the options.
DesktopRequest desktop_request(std::span<const std::string_view> arguments);

// The option lines ("  --name=VALUE   what it does") of a GLib help text.
std::string option_lines(std::string_view glib_help);

// The help: what the game does, where it keeps the save, what the signals do,
// its own options, then GTK's option lines as GTK describes them.
std::string desktop_help(std::string_view gtk_option_lines);

}  // namespace vantorr::app
