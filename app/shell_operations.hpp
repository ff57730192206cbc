#pragma once
// The shell's own operations that the console page may call through
// `window.vantorr.invoke(name, args)`, beside the three console commands.
// Everything not listed here is refused.
//
// Names and arguments (sizes and positions in the "window." area are logical
// pixels unless noted; monitors are reported in physical pixels together with
// their scale factor, which is what the docking layout divides by):
//
//   window.inner_size, window.outer_size          -> {"width","height"} physical
//   window.inner_position, window.outer_position  -> {"x","y"} physical
//   window.scale_factor                           -> number
//   window.current_monitor, window.primary_monitor -> monitor or null
//   window.available_monitors                     -> [monitor]
//   window.monitor_from_point {"x","y"} physical  -> monitor or null
//       monitor = {"name","scale_factor","position":{"x","y"},"size":{"width","height"},
//                  "work_area":{"position":{"x","y"},"size":{"width","height"}}}
//   window.cursor_position                        -> {"x","y"} physical
//   window.theme                                  -> "light" | "dark"
//   window.title                                  -> text
//   window.is_maximized, is_minimized, is_fullscreen, is_focused, is_decorated,
//   is_resizable, is_maximizable, is_minimizable, is_closable, is_visible,
//   is_enabled, is_always_on_top                  -> bool
//   window.windows, window.webviews               -> ["main"]
//   window.set_size {"width","height"}            -> null
//   window.set_position {"x","y"}                 -> null
//   window.set_always_on_top {"always_on_top": bool} -> null
//   window.minimize, window.close                 -> null
//   window.start_dragging                         -> null (while a mouse button is held)
//   window.toggle_maximize                        -> null
//   app.name, app.version, app.identifier, app.package_type, app.shell_version -> text
//   window_state.save, window_state.restore       -> null
//   window_state.filename                         -> text
//   notification.send {"key","title","body"}      -> null (desktop_notification.hpp)
//
// Other "window." operations are refused with "Window operation not allowed: "
// and the operation (for example "set_decorations").

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "result.hpp"

namespace vantorr::app {

inline constexpr std::string_view kWindowArea = "window.";

// Every shell operation the page may call; its name is in the table below,
// and its handler (shell_operation_handlers.cpp) in a table in this order.
enum class ShellOperation {
    InnerSize, OuterSize, InnerPosition, OuterPosition,
    ScaleFactor, CurrentMonitor, PrimaryMonitor, AvailableMonitors,
    MonitorFromPoint, CursorPosition, Theme, Title,
    IsMaximized, IsMinimized, IsFullscreen, IsFocused,
    IsDecorated, IsResizable, IsMaximizable, IsMinimizable,
    IsClosable, IsVisible, IsEnabled, IsAlwaysOnTop,
    Windows, Webviews, SetSize, SetPosition,
    SetAlwaysOnTop, Minimize, Close, StartDragging,
    ToggleMaximize, AppName, AppVersion, AppIdentifier,
    AppPackageType, AppShellVersion, WindowStateSave, WindowStateRestore,
    WindowStateFilename, NotificationSend,
};
// the last enumerator: the tables are sized by it, so it moves with a new one
inline constexpr ShellOperation kLastShellOperation = ShellOperation::NotificationSend;
inline constexpr std::size_t kShellOperationCount = static_cast<std::size_t>(kLastShellOperation) + 1;

// The names the page calls them by, in the enumeration's order.
inline constexpr std::array<std::string_view, kShellOperationCount> kShellOperationNames = {
    "window.inner_size",
    "window.outer_size",
    "window.inner_position",
    "window.outer_position",
    "window.scale_factor",
    "window.current_monitor",
    "window.primary_monitor",
    "window.available_monitors",
    "window.monitor_from_point",
    "window.cursor_position",
    "window.theme",
    "window.title",
    "window.is_maximized",
    "window.is_minimized",
    "window.is_fullscreen",
    "window.is_focused",
    "window.is_decorated",
    "window.is_resizable",
    "window.is_maximizable",
    "window.is_minimizable",
    "window.is_closable",
    "window.is_visible",
    "window.is_enabled",
    "window.is_always_on_top",
    "window.windows",
    "window.webviews",
    "window.set_size",
    "window.set_position",
    "window.set_always_on_top",
    "window.minimize",
    "window.close",
    "window.start_dragging",
    "window.toggle_maximize",
    "app.name",
    "app.version",
    "app.identifier",
    "app.package_type",
    "app.shell_version",
    "window_state.save",
    "window_state.restore",
    "window_state.filename",
    "notification.send",
};

constexpr std::string_view name_of(ShellOperation operation) {
    return kShellOperationNames[static_cast<std::size_t>(operation)];
}

// The operation an allowed name calls; otherwise the refusal the page receives.
Result<ShellOperation> permit_shell_operation(std::string_view name);

}  // namespace vantorr::app
