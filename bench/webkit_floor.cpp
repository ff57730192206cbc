// `webkit_floor`: what this machine's WebKitGTK costs to draw a page that
// does next to nothing, used only by bench/webkit_floor.sh. It is the floor
// under the desktop program's idle figures: a web view set up as the program
// sets up its own on a software-drawn screen (the same environment switches
// and the same hardware acceleration policy), in a window of the program's
// default size, showing one HTML file.
//
// Usage: webkit_floor <page.html>   (a file; it is loaded by its file:// address)
// It prints "first_drawn_unix_us=<t>": the wall-clock time of the first draw
// of the web view after the page was committed (the page's first frame; for
// a page this small, its first frame with everything on it). Then, once a
// second, "draws=<n>": how many times GTK has drawn the web view since it
// started (each drawn frame of the page is one draw).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

#include "app_identity.hpp"
#include "rendering_choice.hpp"
#include "webkit_tuning.hpp"

namespace {

guint64 draws = 0;
bool committed = false;
bool first_drawn = false;

void note_commit(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_COMMITTED) committed = true;
}

gboolean count_draw(GtkWidget*, cairo_t*, gpointer) {
    ++draws;
    if (committed && !first_drawn) {
        first_drawn = true;
        std::printf("first_drawn_unix_us=%lld\n", static_cast<long long>(g_get_real_time()));
        std::fflush(stdout);
    }
    return FALSE;
}

gboolean print_draws(gpointer) {
    std::printf("draws=%llu\n", static_cast<unsigned long long>(draws));
    std::fflush(stdout);
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: webkit_floor <page.html>\n");
        return 2;
    }
    if (!g_file_test(argv[1], G_FILE_TEST_IS_REGULAR)) {
        std::fprintf(stderr, "webkit_floor: %s is not a file\n", argv[1]);
        return 2;
    }
    vantorr::app::tune_gtk_and_webkit(vantorr::app::Rendering::Software);
    gtk_init(&argc, &argv);

    // By address, so that the page finds the style sheet beside it.
    GError* error = nullptr;
    gchar* absolute = g_canonicalize_filename(argv[1], nullptr);
    gchar* address = g_filename_to_uri(absolute, nullptr, &error);
    g_free(absolute);
    if (address == nullptr) {
        std::fprintf(stderr, "webkit_floor: %s\n", error->message);
        g_error_free(error);
        return 1;
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), vantorr::app::kInitialWidth, vantorr::app::kInitialHeight);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(view, "load-changed", G_CALLBACK(note_commit), nullptr);
    g_signal_connect_after(view, "draw", G_CALLBACK(count_draw), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    webkit_web_view_load_uri(view, address);
    g_free(address);

    gtk_widget_show_all(window);
    g_timeout_add_seconds(1, print_draws, nullptr);
    gtk_main();
    return 0;
}
