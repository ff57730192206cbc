#pragma once
// Serves the console page's built-in assets to the web view under
// "vantorr://app/…", with the content-security policy on the entry document.

#include <webkit2/webkit2.h>

namespace vantorr::app {

// Registers the "vantorr" scheme on `context` as a secure, CORS-enabled
// origin of its own (module scripts and local storage need a real origin).
// Requests outside "vantorr://app" fail; unknown paths get index.html.
void register_asset_scheme(WebKitWebContext* context);

}  // namespace vantorr::app
