#pragma once
// The command line of vantorr-web: [--port N] [--data-dir DIR] [--collect-analytics]
// [--new-run=RULES [--pace=PACE] [--seed=N] | --code=CODE] [--help] [--version].

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "new_run_options.hpp"
#include "result.hpp"
#include "run_settings.hpp"

namespace vantorr::web {

// The port the browser-mode server listens on unless told otherwise: fixed,
// so that the address, and an open page, stay the same across restarts.
inline constexpr std::uint16_t kDefaultPort = 7430;

struct WebOptions {
    std::uint16_t port = kDefaultPort;  // 0: any free port
    std::optional<std::filesystem::path> data_directory;  // none: the desktop program's
    bool collect_analytics = false;  // file the page's usage batches in analytics.sqlite
    std::optional<RunToStart> new_run;  // start this run before serving
    bool show_help = false;
    bool show_version = false;
};

// Laid out the way help2man reads it (the manual page is made from it): the
// usage line, a one-line summary (the page's name line), paragraphs, then
// "Options:" and "Files:".
inline constexpr std::string_view kUsageHead =
    "Usage: vantorr-web [--port N] [--data-dir DIR] [--collect-analytics] [--new-run=RULES|--code=CODE]\n"
    "Play Vantorr, a real-time security-operations game, in a browser.\n"
    "\n"
    "Serves the game's console to a browser on this computer only (127.0.0.1 and\n"
    "::1) and prints the address to open, with a token that signs that browser in.\n"
    "It plays the desktop game's save unless told otherwise; only one of the two\n"
    "can run on a save at a time. The game saves itself every five seconds and\n"
    "after every action; SIGINT (Ctrl+C), SIGTERM or SIGHUP saves it and stops.\n"
    "\n"
    "Options:\n"
    "  --port N             listen on port N (default 7430; 0 picks a free port)\n"
    "  --data-dir DIR       keep the save in DIR (default: the desktop game's save)\n"
    "  --collect-analytics  keep the page's usage events in DIR/analytics.sqlite (needs a\n"
    "                       page built with an analytics key and the endpoint /api/collect)\n";
// kNewRunHelp's lines come between the head and the tail.
inline constexpr std::string_view kUsageTail =
    "  -h, --help           print this help and exit\n"
    "  --version            print the name and version and exit\n"
    "\n"
    "Files:\n"
    "  ~/.local/share/dev.vantorr.desktop/world.sqlite\n"
    "                       the save, in the data directory (under $XDG_DATA_HOME\n"
    "                       instead of ~/.local/share when that is set); shared with\n"
    "                       the desktop game, kept when the game is uninstalled\n";

// The whole help text.
std::string web_usage();

// The options after the program name; "--name value" and "--name=value" both
// work. Failures are one line, e.g. "Unknown option: --verbose".
Result<WebOptions> parse_web_options(std::span<const std::string_view> arguments);

// What --help or --version asks to print instead of serving (help first);
// none when the server should run.
std::optional<std::string> text_to_print(const WebOptions& options);

}  // namespace vantorr::web
