#include "webkit_tuning.hpp"

#include <dlfcn.h>
#include <glib.h>

#include <string_view>

namespace vantorr::app {
namespace {

constexpr std::string_view kExpectedGlNote = "Disabled hardware acceleration because GTK failed to initialize GL";

void drop_expected_gl_note(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
    if (message != nullptr && std::string_view(message).starts_with(kExpectedGlNote)) return;
    g_log_default_handler(domain, level, message, data);
}

void keep_freed_memory_in_this_process() {
    // Not part of WebKit's public interface, so looked up rather than linked.
    using Switch = void (*)();
    if (auto disable_scavenger = reinterpret_cast<Switch>(dlsym(RTLD_DEFAULT, "_ZN3WTF20fastDisableScavengerEv"))) {
        disable_scavenger();
    }
}

}  // namespace

void tune_gtk_and_webkit() {
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("Malloc", "1", FALSE);
    g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, drop_expected_gl_note, nullptr);
    keep_freed_memory_in_this_process();
}

}  // namespace vantorr::app
