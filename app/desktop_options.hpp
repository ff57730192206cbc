#pragma once
// The desktop program's own command line: --help and --version, answered
// before GTK starts, so that both work without a display (the manual page is
// made from --help at build time), and --new-run with --pace and --seed, or
// --code, taken out before GTK sees the rest. Every other argument is GTK's.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "new_run_options.hpp"
#include "result.hpp"

namespace vantorr::app {

enum class DesktopRequest { Play, ShowHelp, ShowVersion };

// What the arguments after the program name ask for: the first help or
// version option wins. GLib's own help options (-?, --help-all, --help-gtk)
// show the whole help too, since it already lists GTK's options; "--" ends
// the options.
DesktopRequest desktop_request(std::span<const std::string_view> arguments);

// The new-run options taken out of the arguments, and the arguments left for GTK.
struct DesktopRun {
    std::optional<RunToStart> new_run;
    std::vector<std::string_view> gtk_arguments;
};

// Reads --new-run, --pace, --seed and --code ("--name=value" or "--name value")
// before "--"; everything else is left for GTK in its order. Failures are one
// line, e.g. "--new-run: Unknown rule set \"x\": use classic or escalation."
Result<DesktopRun> take_new_run_options(std::span<const std::string_view> arguments);

// The option lines ("  --name=VALUE   what it does") of a GLib help text.
std::string option_lines(std::string_view glib_help);

// The help: what the game does, where it keeps the save, what the signals do,
// its own options, then GTK's option lines as GTK describes them.
std::string desktop_help(std::string_view gtk_option_lines);

}  // namespace vantorr::app
