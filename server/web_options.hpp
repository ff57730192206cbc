#pragma once
// The command line of vantorr-web: [--port N] [--data-dir DIR] [--collect-analytics] [--help].

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "result.hpp"

namespace vantorr::web {

// The port the browser-mode server listens on unless told otherwise: fixed,
// so that the address, and an open page, stay the same across restarts.
inline constexpr std::uint16_t kDefaultPort = 7430;

struct WebOptions {
    std::uint16_t port = kDefaultPort;  // 0: any free port
    std::optional<std::filesystem::path> data_directory;  // none: the desktop program's
    bool collect_analytics = false;  // file the page's usage batches in analytics.sqlite
    bool show_help = false;
};

inline constexpr std::string_view kUsage =
    "Usage: vantorr-web [--port N] [--data-dir DIR] [--collect-analytics]\n"
    "Serves the Vantorr console to a browser on this computer (127.0.0.1 and ::1).\n"
    "  --port N             listen on port N (default 7430; 0 picks a free port)\n"
    "  --data-dir DIR       keep the save in DIR (default: the desktop game's save)\n"
    "  --collect-analytics  keep the page's usage events in DIR/analytics.sqlite (needs a\n"
    "                       page built with an analytics key and the endpoint /api/collect)\n";

// The options after the program name; "--name value" and "--name=value" both
// work. Failures are one line, e.g. "Unknown option: --verbose".
Result<WebOptions> parse_web_options(std::span<const std::string_view> arguments);

}  // namespace vantorr::web
