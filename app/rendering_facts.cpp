#include "rendering_facts.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Last: Xlib's macros (None, Bool, Status…) would clash with names above.
#include <X11/Xlib.h>

namespace vantorr::app {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Mesa reads these as booleans: anything but empty, 0, false, no or n is true.
bool set_true(std::string_view value) {
    return !value.empty() && value != "0" && value != "false" && value != "no" && value != "n";
}

std::string software_gl_setting() {
    if (const auto value = environment("LIBGL_ALWAYS_SOFTWARE"); set_true(value)) {
        return "LIBGL_ALWAYS_SOFTWARE=" + value;
    }
    const auto driver = environment("GALLIUM_DRIVER");
    if (driver == "llvmpipe" || driver == "softpipe" || driver == "swr") return "GALLIUM_DRIVER=" + driver;
    return "";
}

// GTK 3 tries Wayland before X11 unless GDK_BACKEND says otherwise, and
// finds a compositor by WAYLAND_DISPLAY or its default socket.
bool gtk_will_use_wayland() {
    const auto backend = environment("GDK_BACKEND");
    if (!backend.empty() && !backend.starts_with("wayland") && !backend.starts_with("*")) return false;
    if (!environment("WAYLAND_DISPLAY").empty()) return true;
    const auto runtime = environment("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return !runtime.empty() && fs::exists(fs::path(runtime) / "wayland-0", ignored);
}

// An X display named with a host ("localhost:10.0", as ssh -X sets it, or
// "otherbox:0") draws over the network, however fast the GPU here is.
bool is_remote_x_display(std::string_view display) {
    const auto colon = display.rfind(':');
    if (colon == std::string_view::npos) return false;
    const auto host = display.substr(0, colon);
    return !host.empty() && host != "unix" && !host.starts_with("/");
}

std::string remote_session(bool wayland) {
    for (const char* marker : {"XRDP_SESSION", "X2GO_SESSION", "CHROME_REMOTE_DESKTOP_SESSION"}) {
        if (const auto value = environment(marker); !value.empty()) return std::string(marker) + "=" + value;
    }
    if (!wayland) {
        if (const auto display = environment("DISPLAY"); is_remote_x_display(display)) return "DISPLAY=" + display;
    }
    return "";
}

DisplayKind x_server_kind() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return DisplayKind::Missing;
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    bool direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(display, extension, &opcode, &first_event, &first_error)) direct = true;
    }
    XCloseDisplay(display);
    return direct ? DisplayKind::X11Direct : DisplayKind::X11WithoutDirect;
}

std::vector<std::string> gpu_drivers() {
    std::vector<std::string> drivers;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/sys/class/drm", error)) {
        if (!entry.path().filename().string().starts_with("renderD")) continue;
        std::error_code unreadable;
        const auto driver = fs::read_symlink(entry.path() / "device" / "driver", unreadable);
        if (!unreadable) drivers.push_back(driver.filename().string());
    }
    std::error_code ignored;
    if (fs::exists("/proc/driver/nvidia/version", ignored)) drivers.emplace_back("nvidia");
    return drivers;
}

}  // namespace

RenderingFacts gather_rendering_facts() {
    RenderingFacts facts;
    facts.requested = environment(kRenderingVariable);
    facts.software_gl_setting = software_gl_setting();
    const bool wayland = gtk_will_use_wayland();
    facts.remote_session = remote_session(wayland);
    facts.display = wayland ? DisplayKind::Wayland : x_server_kind();
    facts.gpu_drivers = gpu_drivers();
    return facts;
}

}  // namespace vantorr::app
