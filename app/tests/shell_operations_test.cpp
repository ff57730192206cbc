#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "shell_operations.hpp"

namespace vantorr::app {
namespace {

TEST(ShellOperations, AllowsWhatTheDockingLayoutAndTitleBarUse) {
    for (const char* name : {"window.current_monitor", "window.set_size", "window.set_position",
                             "window.set_always_on_top", "window.minimize", "window.start_dragging",
                             "window.toggle_maximize", "window.scale_factor", "app.version",
                             "window_state.save"}) {
        // These are the names the docking layout and title bar depend on, so each must stay
        // permitted.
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
        {"Window.set_size", "Unknown command: \"Window.set_size\""},
        {"app.exit", "Unknown command: \"app.exit\""},
        {"shell.open", "Unknown command: \"shell.open\""},
        {"window.set\nsize", "Window operation not allowed: set\\u000asize"},
        {"app\texit\x7f", "Unknown command: \"app\\texit\x7f\""},
        {"", "Unknown command: \"\""},
    };
    for (const auto& c : cases) {
        const auto permitted = permit_shell_operation(c.name);
        // ASSERT stops the case here, so error() is only read on a result already known to be
        // refused.
        ASSERT_FALSE(permitted.ok()) << c.name;
        EXPECT_EQ(permitted.error(), c.refusal);
    }
}

// Each operation answers to exactly one name.
TEST(ShellOperations, NoNameIsListedTwice) {
    // A set drops duplicates, so equal sizes mean every listed name is distinct.
    const std::set<std::string_view> names(kShellOperationNames.begin(), kShellOperationNames.end());
    EXPECT_EQ(names.size(), kShellOperationNames.size());
    for (std::size_t i = 0; i < kShellOperationCount; ++i) {
        const auto permitted = permit_shell_operation(kShellOperationNames[i]);
        ASSERT_TRUE(permitted.ok()) << kShellOperationNames[i];
        // The permitted value converts to the name's index in kShellOperationNames, so list order
        // and operation values must stay aligned.
        EXPECT_EQ(static_cast<std::size_t>(permitted.value()), i) << kShellOperationNames[i];
    }
}

}  // namespace
}  // namespace vantorr::app
