#pragma once
// The command channel between the page and the program: receives the page's
// messages on the "vantorr" script message handler, runs each through the
// handler on the GTK main loop, and answers every message that carries an id
// exactly once, success or failure.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "bridge_message.hpp"
#include "result.hpp"

namespace vantorr::app {

// A command's reply: JSON text, or one line of failure text.
using CommandHandler = std::function<Result<std::string>(const Invocation&)>;

// Connects `view`'s message handler to `handler` for the life of the view.
void connect_command_bridge(WebKitWebView* view, CommandHandler handler);

}  // namespace vantorr::app
