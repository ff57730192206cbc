#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shell_operation_handlers.hpp"
#include "shell_operations.hpp"

namespace vantorr::app {
namespace {

TEST(ShellOperations, AllowsWhatTheDockingLayoutAndTitleBarUse) {
    for (const char* name : {"window.current_monitor", "window.set_size", "window.set_position",
                             "window.set_always_on_top", "window.minimize", "window.start_dragging",
                             "window.toggle_maximize", "window.scale_factor", "app.version",
                             "window_state.save"}) {
        EXPECT_TRUE(permit_shell_operation(name).ok()) << name;
    }
}

TEST(ShellOperations, RefusesEverythingElseWithItsName) {
    const struct {
        const char* name;
        const char* refusal;
    } cases[] = {
        {"window.set_decorations", "Window operation not allowed: set_decorations"},
        {"window.set_fullscreen", "Window operation not allowed: set_fullscreen"},
        {"window.set_title", "Window operation not allowed: set_title"},
        {"window.hide", "Window operation not allowed: hide"},
        {"window.set_min_size", "Window operation not allowed: set_min_size"},
        {"window.set_size ", "Window operation not allowed: set_size "},
        {"window.", "Window operation not allowed: "},
        {"Window.set_size", "Unknown command: Window.set_size"},
        {"app.exit", "Unknown command: app.exit"},
        {"shell.open", "Unknown command: shell.open"},
        {"window.set\nsize", "Window operation not allowed: set\\u000asize"},
        {"app\texit\x7f", "Unknown command: app\\u0009exit\\u007f"},
        {"", "Unknown command: "},
    };
    for (const auto& c : cases) {
        const Status permitted = permit_shell_operation(c.name);
        ASSERT_FALSE(permitted.ok()) << c.name;
        EXPECT_EQ(permitted.error(), c.refusal);
    }
}

// A name on the list without a handler would be allowed and then fail; a
// handler without a name could never run. Both mean the two tables drifted.
TEST(ShellOperations, EveryAllowedOperationHasExactlyOneHandler) {
    const auto allowed = allowed_shell_operations();
    const std::vector<std::string_view> implemented = implemented_shell_operations();
    const std::set<std::string_view> allowed_set(allowed.begin(), allowed.end());
    const std::set<std::string_view> implemented_set(implemented.begin(), implemented.end());
    EXPECT_EQ(allowed_set.size(), allowed.size()) << "a name is listed twice";
    EXPECT_EQ(implemented_set.size(), implemented.size()) << "a handler is listed twice";
    EXPECT_EQ(allowed_set, implemented_set);
}

}  // namespace
}  // namespace vantorr::app
