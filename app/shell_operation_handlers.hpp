#pragma once
// What each allowed shell operation (shell_operations.hpp) does to the live
// GTK window. Runs on the GTK main loop only.

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "pointer_press.hpp"
#include "result.hpp"
#include "shell_operations.hpp"
#include "window_state_keeper.hpp"

namespace vantorr::app {

struct ShellWindow {
    GtkWindow* window = nullptr;
    const PointerPressTracker* pointer = nullptr;
    WindowStateKeeper* state_keeper = nullptr;
    // GTK cannot read keep-above back without a window manager, so the shell
    // remembers what it asked for.
    bool always_on_top = true;
};

// Runs an operation that permit_shell_operation() allowed; its JSON result,
// or a failure text for bad arguments or an operation the platform refuses.
Result<nlohmann::json> run_shell_operation(ShellOperation operation, const nlohmann::json& args,
                                           ShellWindow& shell);

}  // namespace vantorr::app
