#include "shell_operations.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace vantorr::app {
namespace {

// The page's permission list: reading window facts, the few changes the
// docking layout and the title bar need, application facts and the
// window-state component. Decorations, fullscreen, title, visibility and the
// like stay under the program's own control.
constexpr std::array kAllowed = {
    std::string_view{"window.inner_size"},
    std::string_view{"window.outer_size"},
    std::string_view{"window.inner_position"},
    std::string_view{"window.outer_position"},
    std::string_view{"window.scale_factor"},
    std::string_view{"window.current_monitor"},
    std::string_view{"window.primary_monitor"},
    std::string_view{"window.available_monitors"},
    std::string_view{"window.monitor_from_point"},
    std::string_view{"window.cursor_position"},
    std::string_view{"window.theme"},
    std::string_view{"window.title"},
    std::string_view{"window.is_maximized"},
    std::string_view{"window.is_minimized"},
    std::string_view{"window.is_fullscreen"},
    std::string_view{"window.is_focused"},
    std::string_view{"window.is_decorated"},
    std::string_view{"window.is_resizable"},
    std::string_view{"window.is_maximizable"},
    std::string_view{"window.is_minimizable"},
    std::string_view{"window.is_closable"},
    std::string_view{"window.is_visible"},
    std::string_view{"window.is_enabled"},
    std::string_view{"window.is_always_on_top"},
    std::string_view{"window.windows"},
    std::string_view{"window.webviews"},
    std::string_view{"window.set_size"},
    std::string_view{"window.set_position"},
    std::string_view{"window.set_always_on_top"},
    std::string_view{"window.minimize"},
    std::string_view{"window.close"},
    std::string_view{"window.start_dragging"},
    std::string_view{"window.toggle_maximize"},
    std::string_view{"app.name"},
    std::string_view{"app.version"},
    std::string_view{"app.identifier"},
    std::string_view{"app.package_type"},
    std::string_view{"app.shell_version"},
    std::string_view{"window_state.save"},
    std::string_view{"window_state.restore"},
    std::string_view{"window_state.filename"},
};

}  // namespace

std::span<const std::string_view> allowed_shell_operations() { return kAllowed; }

bool is_shell_operation(std::string_view name) {
    return std::find(kAllowed.begin(), kAllowed.end(), name) != kAllowed.end();
}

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

Status permit_shell_operation(std::string_view name) {
    if (is_shell_operation(name)) return Status::success();
    if (name.starts_with(kWindowArea)) {
        name.remove_prefix(kWindowArea.size());
        return fail("Window operation not allowed: " + one_line(name));
    }
    return fail("Unknown command: " + one_line(name));
}

}  // namespace vantorr::app
