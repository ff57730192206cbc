/*
 * Answers the page's window, monitor, app and notification operations for the one main window
 * through GTK, each operation a plain function picked from a table indexed by the ShellOperation
 * value. Sizes and positions it reports are GTK's logical values multiplied by a scale factor.
 * Numeric arguments pass through coordinate before use, and operations that place the window first
 * take it out of the maximised or fullscreen state. The table's order is checked against the
 * enumeration at compile time, which is what lets run_shell_operation index it directly.
 */
#include "shell_operation_handlers.hpp"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "app_identity.hpp"
#include "desktop_notification.hpp"
#include "monitor_bounds.hpp"

namespace vantorr::app {
namespace {

using nlohmann::json;
using Handler = Result<json> (*)(const json& args, ShellWindow& shell);

// Window sizes and positions beyond this are mistakes, not requests.
constexpr double kLargestCoordinate = 1'000'000;

// Fails on a missing key, a value that is not a JSON number (a string such as "5" included), NaN
// or infinity, or a magnitude above a million; integers and floats alike come back as a double.
Result<double> coordinate(const json& args, const char* key) {
    const auto found = args.find(key);
    if (found == args.end() || !found->is_number()) {
        return fail(std::string("Argument \"") + key + "\" must be a number");
    }
    const double value = found->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > kLargestCoordinate) {
        return fail(std::string("Argument \"") + key + "\" is out of range");
    }
    return value;
}

// Clamped to at least 1, so a scale reported below 1 can never zero the multiplied sizes and
// positions.
int window_scale(const ShellWindow& shell) {
    return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(shell.window)));
}

// Before the window is realised there is no native window: no state flag is then set, so minimised
// and fullscreen both read as false.
GdkWindowState native_state(const ShellWindow& shell) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(shell.window));
    return native != nullptr ? gdk_window_get_state(native) : GdkWindowState{};
}

// A window manager holds a maximised or fullscreen window to the screen and
// ignores the size and position asked for, so placing the window (a dock
// button after a double-click on the title bar) first makes it normal again.
void leave_maximized_and_fullscreen(const ShellWindow& shell) {
    // Fullscreen is read from the native window's state flags, while maximised has a GtkWindow
    // query of its own.
    if ((native_state(shell) & GDK_WINDOW_STATE_FULLSCREEN) != 0) gtk_window_unfullscreen(shell.window);
    if (gtk_window_is_maximized(shell.window)) gtk_window_unmaximize(shell.window);
}

// Multiplies logical GTK pixels by the scale: at scale 2 a point at (10, 20) is reported as (20,
// 40), and an 800 by 600 window as 1600 by 1200.
json physical_point(int x, int y, int scale) { return {{"x", x * scale}, {"y", y * scale}}; }
json physical_size(int width, int height, int scale) {
    return {{"width", width * scale}, {"height", height * scale}};
}

// A null monitor gives JSON null, so lookups that find nothing answer null instead of failing.
// Geometry and work area use the monitor's own scale factor, not the window's, and a monitor
// without a model name is named "".
json monitor_json(GdkMonitor* monitor) {
    if (monitor == nullptr) return nullptr;
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry, work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    const char* model = gdk_monitor_get_model(monitor);
    return {
        {"name", model != nullptr ? model : ""},
        {"scale_factor", scale},
        {"position", physical_point(geometry.x, geometry.y, scale)},
        {"size", physical_size(geometry.width, geometry.height, scale)},
        {"work_area",
         {{"position", physical_point(work_area.x, work_area.y, scale)},
          {"size", physical_size(work_area.width, work_area.height, scale)}}},
    };
}

// gtk_window_get_size gives the logical size of the window's content, which is then scaled.
Result<json> inner_size(const json&, ShellWindow& shell) {
    int width = 0, height = 0;
    gtk_window_get_size(shell.window, &width, &height);
    return physical_size(width, height, window_scale(shell));
}

Result<json> outer_size(const json&, ShellWindow& shell) {
    // Frameless: the outer frame is the inner area.
    return inner_size({}, shell);
}

// Serves both the inner and the outer position in the table below, for the frameless window has no
// separate frame.
Result<json> position(const json&, ShellWindow& shell) {
    int x = 0, y = 0;
    gtk_window_get_position(shell.window, &x, &y);
    return physical_point(x, y, window_scale(shell));
}

Result<json> scale_factor(const json&, ShellWindow& shell) { return json(window_scale(shell)); }

// Null before the window is realised, as no monitor can be asked about a window that has no native
// counterpart yet.
Result<json> current_monitor(const json&, ShellWindow& shell) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(shell.window));
    if (native == nullptr) return json(nullptr);
    return monitor_json(gdk_display_get_monitor_at_window(gdk_display_get_default(), native));
}

Result<json> primary_monitor(const json&, ShellWindow&) {
    return monitor_json(gdk_display_get_primary_monitor(gdk_display_get_default()));
}

// Monitors appear in GDK's index order, each passed through monitor_json.
Result<json> available_monitors(const json&, ShellWindow&) {
    GdkDisplay* display = gdk_display_get_default();
    json monitors = json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    }
    return monitors;
}

// Both arguments are checked before any lookup. The bounds are half-open, so a point on a shared
// edge belongs to one monitor only: with monitors spanning 0 to 1920 and 1920 to 3840, x = 1920
// lands on the second.
Result<json> monitor_from_point(const json& args, ShellWindow&) {
    const auto x = coordinate(args, "x");
    if (!x) return fail(x.error());
    const auto y = coordinate(args, "y");
    if (!y) return fail(y.error());
    GdkMonitor* monitor = find_monitor([&](const PhysicalBounds& bounds) {
        return x.value() >= static_cast<double>(bounds.left) && x.value() < static_cast<double>(bounds.right) &&
               y.value() >= static_cast<double>(bounds.top) && y.value() < static_cast<double>(bounds.bottom);
    });
    return monitor_json(monitor);
}

// The pointer's screen position comes from the default seat and is scaled by the window's factor,
// not by the factor of the monitor under the pointer; with no seat or no pointer the operation
// fails.
Result<json> cursor_position(const json&, ShellWindow& shell) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return fail("No pointer device");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return physical_point(x, y, window_scale(shell));
}

// Dark when the settings prefer a dark theme or when the theme name contains "dark" in any case
// (such as "Adwaita-Dark"); otherwise light. The name GLib hands over is freed once it has been
// copied.
Result<json> theme(const json&, ShellWindow&) {
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark,
                 "gtk-theme-name", &name, nullptr);
    std::string lowered = name != nullptr ? name : "";
    g_free(name);
    // Each char goes through unsigned char, since std::tolower is undefined for negative values
    // other than EOF.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return json(prefer_dark || lowered.find("dark") != std::string::npos ? "dark" : "light");
}

Result<json> title(const json&, ShellWindow& shell) {
    const char* text = gtk_window_get_title(shell.window);
    return json(text != nullptr ? text : "");
}

Result<json> is_maximized(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_window_is_maximized(shell.window))); }
Result<json> is_minimized(const json&, ShellWindow& shell) { return json((native_state(shell) & GDK_WINDOW_STATE_ICONIFIED) != 0); }
Result<json> is_fullscreen(const json&, ShellWindow& shell) { return json((native_state(shell) & GDK_WINDOW_STATE_FULLSCREEN) != 0); }
Result<json> is_focused(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_window_is_active(shell.window))); }
Result<json> is_decorated(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_window_get_decorated(shell.window))); }
Result<json> is_resizable(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_window_get_resizable(shell.window))); }
// GTK calls a window that may be closed deletable.
Result<json> is_closable(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_window_get_deletable(shell.window))); }
Result<json> is_visible(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(shell.window)))); }
Result<json> is_enabled(const json&, ShellWindow& shell) { return json(static_cast<bool>(gtk_widget_get_sensitive(GTK_WIDGET(shell.window)))); }
// Answers from the flag set_always_on_top stores, not from the window manager, so a change made
// outside the program is not seen here.
Result<json> is_always_on_top(const json&, ShellWindow& shell) { return json(shell.always_on_top); }
Result<json> always_true(const json&, ShellWindow&) { return json(true); }
// There is one window and one web view, both answered with the main window's label.
Result<json> window_labels(const json&, ShellWindow&) { return json::array({kMainWindowLabel}); }

// Both sizes are validated before the window leaves maximised or fullscreen, so a rejected request
// changes nothing. The check runs before rounding: 0.6 fails, 1.4 passes and becomes 1.
Result<json> set_size(const json& args, ShellWindow& shell) {
    const auto width = coordinate(args, "width");
    if (!width) return fail(width.error());
    const auto height = coordinate(args, "height");
    if (!height) return fail(height.error());
    if (width.value() < 1 || height.value() < 1) return fail("Window size must be positive");
    leave_maximized_and_fullscreen(shell);
    // GTK keeps the window at its minimum size when asked for less.
    gtk_window_resize(shell.window, static_cast<int>(std::lround(width.value())),
                      static_cast<int>(std::lround(height.value())));
    // GTK sends a new size at its next layout pass but a new position at
    // once, so a position asked for right after this size would reach the
    // window manager first: the window would stand for a moment at its new
    // place with its old size, and a window manager that keeps windows on
    // screen would push it elsewhere. Laying out now sends the size first.
    gtk_container_check_resize(GTK_CONTAINER(shell.window));
    return json(nullptr);
}

Result<json> set_position(const json& args, ShellWindow& shell) {
    const auto x = coordinate(args, "x");
    if (!x) return fail(x.error());
    const auto y = coordinate(args, "y");
    if (!y) return fail(y.error());
    leave_maximized_and_fullscreen(shell);
    // Positions may be negative within the coordinate range, and are rounded to the nearest pixel.
    gtk_window_move(shell.window, static_cast<int>(std::lround(x.value())),
                    static_cast<int>(std::lround(y.value())));
    return json(nullptr);
}

// Only a JSON boolean is taken; 0 or 1 fail. The stored flag is what is_always_on_top reports
// later.
Result<json> set_always_on_top(const json& args, ShellWindow& shell) {
    const auto found = args.find("always_on_top");
    if (found == args.end() || !found->is_boolean()) {
        return fail("Argument \"always_on_top\" must be true or false");
    }
    shell.always_on_top = found->get<bool>();
    gtk_window_set_keep_above(shell.window, shell.always_on_top);
    return json(nullptr);
}

Result<json> minimize(const json&, ShellWindow& shell) {
    gtk_window_iconify(shell.window);
    return json(nullptr);
}

Result<json> close(const json&, ShellWindow& shell) {
    // The same path as the window's close button: the exit request.
    gtk_window_close(shell.window);
    return json(nullptr);
}

// A move drag needs the button, root coordinates and timestamp of a press that is still held,
// which the pointer tracker keeps; a call that arrives after the button was released fails. The
// root coordinates are truncated to whole pixels.
Result<json> start_dragging(const json&, ShellWindow& shell) {
    const auto& press = shell.pointer->held();
    if (!press) return fail("No mouse button is held to drag the window with");
    gtk_window_begin_move_drag(shell.window, press->button, static_cast<int>(press->x_root),
                               static_cast<int>(press->y_root), press->time);
    return json(nullptr);
}

Result<json> toggle_maximize(const json&, ShellWindow& shell) {
    gtk_window_is_maximized(shell.window) ? gtk_window_unmaximize(shell.window)
                                          : gtk_window_maximize(shell.window);
    return json(nullptr);
}

Result<json> app_name(const json&, ShellWindow&) { return json(kProductName); }
Result<json> app_version(const json&, ShellWindow&) { return json(kVersion); }
Result<json> app_identifier(const json&, ShellWindow&) { return json(kIdentifier); }
// Built and installed from source, not from a package.
Result<json> package_type(const json&, ShellWindow&) { return json(nullptr); }
// Versions of the GTK and WebKitGTK libraries loaded at run time, as "GTK a.b.c, WebKitGTK a.b.c".
Result<json> shell_version(const json&, ShellWindow&) {
    return json("GTK " + std::to_string(gtk_get_major_version()) + "." +
                std::to_string(gtk_get_minor_version()) + "." + std::to_string(gtk_get_micro_version()) +
                ", WebKitGTK " + std::to_string(webkit_get_major_version()) + "." +
                std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version()));
}

// Saving and restoring go to the state keeper under the main window's label.
Result<json> save_window_state(const json&, ShellWindow& shell) {
    shell.state_keeper->save(kMainWindowLabel, shell.window);
    return json(nullptr);
}

Result<json> restore_window_state(const json&, ShellWindow& shell) {
    shell.state_keeper->restore(kMainWindowLabel, shell.window);
    return json(nullptr);
}

Result<json> window_state_filename(const json&, ShellWindow& shell) {
    // Only the file's name, without its directory.
    return json(shell.state_keeper->file().filename().string());
}

// The arguments are checked first; a window not attached to a GtkApplication cannot post one, and
// fails.
Result<json> send_notification(const json& args, ShellWindow& shell) {
    const auto notification = read_notification(args);
    if (!notification) return fail(notification.error());
    GtkApplication* application = gtk_window_get_application(shell.window);
    if (application == nullptr) return fail("The window has no application to notify through");
    post_notification(G_APPLICATION(application), notification.value());
    return json(nullptr);
}

struct OperationHandler {
    ShellOperation operation;
    Handler handler;
};

// Rows for operations without a handler of their own reuse one: both positions share one function,
// maximisable follows resizable, and windows and web views share the label list. A missing row
// would be value-initialised to operation 0 with a null handler, which the check below also
// rejects, so the table is complete whenever it compiles.
constexpr std::array<OperationHandler, kShellOperationCount> kHandlers = {{
    OperationHandler{ShellOperation::InnerSize, inner_size},
    OperationHandler{ShellOperation::OuterSize, outer_size},
    OperationHandler{ShellOperation::InnerPosition, position},
    OperationHandler{ShellOperation::OuterPosition, position},
    OperationHandler{ShellOperation::ScaleFactor, scale_factor},
    OperationHandler{ShellOperation::CurrentMonitor, current_monitor},
    OperationHandler{ShellOperation::PrimaryMonitor, primary_monitor},
    OperationHandler{ShellOperation::AvailableMonitors, available_monitors},
    OperationHandler{ShellOperation::MonitorFromPoint, monitor_from_point},
    OperationHandler{ShellOperation::CursorPosition, cursor_position},
    OperationHandler{ShellOperation::Theme, theme},
    OperationHandler{ShellOperation::Title, title},
    OperationHandler{ShellOperation::IsMaximized, is_maximized},
    OperationHandler{ShellOperation::IsMinimized, is_minimized},
    OperationHandler{ShellOperation::IsFullscreen, is_fullscreen},
    OperationHandler{ShellOperation::IsFocused, is_focused},
    OperationHandler{ShellOperation::IsDecorated, is_decorated},
    OperationHandler{ShellOperation::IsResizable, is_resizable},
    OperationHandler{ShellOperation::IsMaximizable, is_resizable},
    OperationHandler{ShellOperation::IsMinimizable, always_true},
    OperationHandler{ShellOperation::IsClosable, is_closable},
    OperationHandler{ShellOperation::IsVisible, is_visible},
    OperationHandler{ShellOperation::IsEnabled, is_enabled},
    OperationHandler{ShellOperation::IsAlwaysOnTop, is_always_on_top},
    OperationHandler{ShellOperation::Windows, window_labels},
    OperationHandler{ShellOperation::Webviews, window_labels},
    OperationHandler{ShellOperation::SetSize, set_size},
    OperationHandler{ShellOperation::SetPosition, set_position},
    OperationHandler{ShellOperation::SetAlwaysOnTop, set_always_on_top},
    OperationHandler{ShellOperation::Minimize, minimize},
    OperationHandler{ShellOperation::Close, close},
    OperationHandler{ShellOperation::StartDragging, start_dragging},
    OperationHandler{ShellOperation::ToggleMaximize, toggle_maximize},
    OperationHandler{ShellOperation::AppName, app_name},
    OperationHandler{ShellOperation::AppVersion, app_version},
    OperationHandler{ShellOperation::AppIdentifier, app_identifier},
    OperationHandler{ShellOperation::AppPackageType, package_type},
    OperationHandler{ShellOperation::AppShellVersion, shell_version},
    OperationHandler{ShellOperation::WindowStateSave, save_window_state},
    OperationHandler{ShellOperation::WindowStateRestore, restore_window_state},
    OperationHandler{ShellOperation::WindowStateFilename, window_state_filename},
    OperationHandler{ShellOperation::NotificationSend, send_notification},
}};

// Each row names its operation, so a row out of order does not compile.
constexpr bool rows_follow_the_enumeration() {
    for (std::size_t i = 0; i < kHandlers.size(); ++i) {
        if (static_cast<std::size_t>(kHandlers[i].operation) != i) return false;
    }
    return true;
}
static_assert(rows_follow_the_enumeration());

}  // namespace

// Row i is the handler for operation i, so the operation must be one of the enumeration's values.
Result<json> run_shell_operation(ShellOperation operation, const json& args, ShellWindow& shell) {
    return kHandlers[static_cast<std::size_t>(operation)].handler(args, shell);
}

}  // namespace vantorr::app
