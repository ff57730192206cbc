/*
 * Sets up the main window's title, role, frameless always-on-top behaviour and minimum size. It
 * also wraps content in an overlay whose top layer is an empty box, styled with two inset shadows
 * that draw a border. The CSS for that box is registered for the default screen the first time a
 * frame is built.
 */
#include "window_frame.hpp"

#include <string>

#include "app_identity.hpp"

namespace vantorr::app {
namespace {

constexpr const char* kEdgeStyle =
    ".vantorr-edge {"
    "  background: none;"
    "  box-shadow: inset 0 0 0 1px rgba(0, 0, 0, 0.6), inset 0 0 0 2px rgba(255, 255, 255, 0.09);"
    "}";

void install_edge_style() {
    // The static flag keeps repeated frame_around calls from stacking identical providers on the
    // screen.
    static bool installed = false;
    if (installed) return;
    installed = true;
    GtkCssProvider* provider = gtk_css_provider_new();
    // Length -1 makes GTK read the style up to its terminating null; no error is collected.
    gtk_css_provider_load_from_data(provider, kEdgeStyle, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference to the provider, so dropping ours here does not remove
    // the style.
    g_object_unref(provider);
}

}  // namespace

void configure_main_window(GtkWindow* window) {
    gtk_window_set_title(window, std::string(kMainWindowTitle).c_str());
    gtk_window_set_role(window, std::string(kMainWindowLabel).c_str());
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_default_size(window, kInitialWidth, kInitialHeight);
    GdkGeometry limits{};
    limits.min_width = kMinimumWidth;
    limits.min_height = kMinimumHeight;
    // GDK_HINT_MIN_SIZE makes GTK read only min_width and min_height from limits; the other fields
    // stay zeroed.
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
}

GtkWidget* frame_around(GtkWidget* content) {
    install_edge_style();
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), content);
    GtkWidget* edge = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_style_context_add_class(gtk_widget_get_style_context(edge), "vantorr-edge");
    gtk_widget_set_can_focus(edge, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), edge);
    // The edge box covers the whole content, so pass-through is what lets clicks reach the content
    // beneath it.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), edge, TRUE);
    return overlay;
}

}  // namespace vantorr::app
