#pragma once
// The command channel between the page and the program: the "vantorr" script
// message handler (bridge_message.hpp). Every message is answered once, on
// the GTK main loop, with the handler's JSON or its failure text.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "bridge_message.hpp"
#include "result.hpp"

namespace vantorr::app {

// A command's reply: JSON text, or one line of failure text.
using CommandHandler = std::function<Result<std::string>(const Invocation&)>;

// Registers the "vantorr" message handler on `manager`, answering with
// `handler` for as long as the manager lives.
void register_command_bridge(WebKitUserContentManager* manager, CommandHandler handler);

}  // namespace vantorr::app
