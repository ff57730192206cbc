#pragma once
// The script the shell puts into the page before any of the page's own
// scripts run: `window.vantorr.invoke(command, args)` and the drag regions.
// It is written in the page's TypeScript (web/src/bridge/), type-checked and
// tested there, and built into the program as one classic script.

#include <string_view>

namespace vantorr::app {

// Defines `window.vantorr` = { invoke(command, args) -> Promise }, carried
// by the "vantorr" message handler (bridge_message.hpp). The promise resolves
// with the reply's JSON value, or rejects with the plain failure text. Also makes elements
// marked `data-vantorr-drag-region` move the window when dragged (the
// controls inside them keep their clicks) and toggle maximise on a double
// click.
std::string_view bridge_script();

}  // namespace vantorr::app
