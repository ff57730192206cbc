#include "window_state_keeper.hpp"

#include <cmath>
#include <optional>

#include "monitor_bounds.hpp"

namespace vantorr::app {
namespace {

int window_scale(GtkWindow* window) { return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window))); }

// The monitor showing part of a window at `state`'s physical rectangle, so a
// position remembered on a monitor that is gone does not put the window
// off screen.
GdkMonitor* monitor_showing(const WindowState& state) {
    return find_monitor([&](const PhysicalBounds& bounds) {
        return state.x < bounds.right && state.x + std::int64_t{state.width} > bounds.left &&
               state.y < bounds.bottom && state.y + std::int64_t{state.height} > bounds.top;
    });
}

void apply_geometry(const WindowState& state, GtkWindow* window, bool shown) {
    if (!state.has_geometry()) return;
    GdkMonitor* monitor = monitor_showing(state);
    const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : window_scale(window);
    // The file may have been edited by hand: a size no window can have on X
    // is treated like a damaged entry, and the window keeps its default size.
    constexpr unsigned kLargestSide = 32767;
    const unsigned logical_width = state.width / static_cast<unsigned>(scale);
    const unsigned logical_height = state.height / static_cast<unsigned>(scale);
    if (logical_width > kLargestSide || logical_height > kLargestSide) return;
    const int width = static_cast<int>(logical_width);
    const int height = static_cast<int>(logical_height);
    if (shown) {
        gtk_window_resize(window, width, height);
    } else {
        gtk_window_set_default_size(window, width, height);
    }
    if (monitor != nullptr) gtk_window_move(window, state.x / scale, state.y / scale);
}

}  // namespace

WindowObservation observe_window(GtkWindow* window) {
    const int scale = window_scale(window);
    WindowObservation now;
    int width = 0, height = 0, x = 0, y = 0;
    gtk_window_get_size(window, &width, &height);
    gtk_window_get_position(window, &x, &y);
    now.width = std::int64_t{width} * scale;
    now.height = std::int64_t{height} * scale;
    now.x = std::int64_t{x} * scale;
    now.y = std::int64_t{y} * scale;
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    const GdkWindowState flags = native != nullptr ? gdk_window_get_state(native) : GdkWindowState{};
    now.maximized = gtk_window_is_maximized(window);
    now.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
    now.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    now.visible = gtk_widget_get_visible(GTK_WIDGET(window));
    now.decorated = gtk_window_get_decorated(window);
    return now;
}

WindowStateKeeper::WindowStateKeeper(std::filesystem::path file)
    : file_(std::move(file)), states_(read_window_state_file(file_)) {}

void WindowStateKeeper::apply(std::string_view label, GtkWindow* window) const {
    const auto found = states_.find(label);
    if (found == states_.end()) return;
    const WindowState& state = found->second;
    apply_geometry(state, window, /*shown=*/false);
    gtk_window_set_decorated(window, state.decorated);
    if (state.maximized) gtk_window_maximize(window);
    if (state.fullscreen) gtk_window_fullscreen(window);
    // "visible" is only ever acted on by showing: the one window of the
    // program is always shown, and hiding it would leave nothing to close.
}

void WindowStateKeeper::restore(std::string_view label, GtkWindow* window) {
    states_ = read_window_state_file(file_);
    const auto found = states_.find(label);
    if (found == states_.end()) return;
    const WindowState& state = found->second;
    apply_geometry(state, window, /*shown=*/true);
    gtk_window_set_decorated(window, state.decorated);
    state.maximized ? gtk_window_maximize(window) : gtk_window_unmaximize(window);
    state.fullscreen ? gtk_window_fullscreen(window) : gtk_window_unfullscreen(window);
}

void WindowStateKeeper::save(std::string_view label, GtkWindow* window) {
    const auto found = states_.find(label);
    const std::optional<WindowState> remembered =
        found == states_.end() ? std::nullopt : std::optional<WindowState>(found->second);
    states_.insert_or_assign(std::string(label), record_window_state(remembered, observe_window(window)));
    (void)write_window_state_file(file_, states_);
}

}  // namespace vantorr::app
