#include "shell_operations.hpp"

#include "console_command.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace vantorr::app {

namespace {

// The name as the page sent it, with control characters written as \uXXXX
// so that a refusal stays one line.
std::string one_line(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        char escape[7];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        out += escape;
    }
    return out;
}

}  // namespace

Result<ShellOperation> permit_shell_operation(std::string_view name) {
    // The page's permission list: reading window facts, the few changes the
    // docking layout and the title bar need, application facts and the
    // window-state component. Decorations, fullscreen, title, visibility and
    // the like stay under the program's own control.
    const auto found = std::find(kShellOperationNames.begin(), kShellOperationNames.end(), name);
    if (found != kShellOperationNames.end()) {
        return static_cast<ShellOperation>(found - kShellOperationNames.begin());
    }
    if (name.starts_with(kWindowArea)) {
        name.remove_prefix(kWindowArea.size());
        return fail("Window operation not allowed: " + one_line(name));
    }
    return fail(unknown_command_text(name));
}

}  // namespace vantorr::app
