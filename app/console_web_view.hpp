#pragma once
// The web view that shows the console page: loads only the app's own origin,
// opens no other windows, grants no permissions, runs only the features the
// console uses, and reloads the page when its web process dies.

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string_view>

#include "command_bridge.hpp"
#include "rendering_choice.hpp"

namespace vantorr::app {

struct WebViewStorage {
    std::filesystem::path data;   // local storage of the page
    std::filesystem::path cache;  // WebKit's caches
};

// A new web view with the bridge script and `extra_script` (may be empty)
// injected at document start and its commands answered by `commands`,
// drawing with the GPU or on the CPU as `rendering` says. Not yet loading
// anything.
WebKitWebView* create_console_web_view(const WebViewStorage& storage, std::string_view extra_script,
                                       CommandHandler commands, Rendering rendering);

// Loads the console page.
void load_console(WebKitWebView* view);

}  // namespace vantorr::app
