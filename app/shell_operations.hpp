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
//
// Other "window." operations are refused with "Window operation not allowed: "
// and the operation (for example "set_decorations").

#include <span>
#include <string_view>

#include "result.hpp"

namespace vantorr::app {

inline constexpr std::string_view kWindowArea = "window.";

// Every shell operation the page may call, by full name.
std::span<const std::string_view> allowed_shell_operations();

bool is_shell_operation(std::string_view name);

// Success for an allowed name; otherwise the refusal the page receives.
Status permit_shell_operation(std::string_view name);

}  // namespace vantorr::app
