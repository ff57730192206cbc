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

// A private WebKit switch, fenced here until it can go. It can be removed
// when WebKitGTK gives a public way to keep the allocator from handing freed
// memory back: up to 2.50.6 (Debian 12's package, which exports this symbol)
// it has none; WebKitMemoryPressureSettings only says when memory is released
// under pressure, not the background return that costs the idle page faults.
// It can also go once this process starts with Malloc=1 already in its
// environment (set by whoever launches it), as the web processes do. If a
// WebKit stops exporting the symbol, the lookup finds nothing and this does
// nothing; bench/desktop_bench.sh's idle CPU then shows whether it mattered.
void keep_freed_memory_in_this_process() {
    // Not part of WebKit's public interface, so looked up rather than linked.
    using Switch = void (*)();
    if (auto disable_scavenger = reinterpret_cast<Switch>(dlsym(RTLD_DEFAULT, "_ZN3WTF20fastDisableScavengerEv"))) {
        disable_scavenger();
    }
}

}  // namespace

void tune_gtk_and_webkit(Rendering rendering) {
    if (rendering == Rendering::Software) {
        g_setenv("GDK_GL", "disable", FALSE);
        g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    }
    g_setenv("Malloc", "1", FALSE);
    g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, drop_expected_gl_note, nullptr);
    keep_freed_memory_in_this_process();
}

}  // namespace vantorr::app
