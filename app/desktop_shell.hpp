#pragma once
// The desktop program: one frameless, always-on-top GTK window whose whole
// area is the console's web view, the command channel to the shared Runtime,
// and the exit request that saves the game and the window state.
//
// Life of the program: GTK is initialised (no display: "Unable to launch
// Vantorr: …"), the window-state file is read, the window is created with the
// page, the start-up step opens the save and starts the clock (a failure is
// reported on standard error and in a message box, and ends the program), and
// the main loop runs until the window is closed or SIGINT, SIGTERM or SIGHUP
// arrives.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge_message.hpp"
#include "result.hpp"
#include "new_run_options.hpp"

namespace vantorr::app {

// Extra behaviour a measuring build plugs in; the shipped program has none.
struct ShellHooks {
    // Injected after the bridge script.
    std::string extra_script;
    // Offered each call before the normal routing; a value answers it.
    std::function<std::optional<Result<std::string>>(const Invocation&)> intercept;
    // Told about each answered call.
    std::function<void(const Invocation&, const Result<std::string>&)> answered;
    // Told when start-up reaches each of its steps, by name.
    std::function<void(std::string_view step)> reached;
};

// Runs the program; returns the process's exit status. With `new_run`, the
// start-up step starts that run (start_run) before the clock starts.
int run_desktop_shell(int argc, char** argv, ShellHooks hooks = {},
                      std::optional<RunToStart> new_run = std::nullopt);

}  // namespace vantorr::app
