/*
 * Converts GDK monitor geometry from logical to physical pixels, and searches the default
 * display's monitors in index order.
 */
#include "monitor_bounds.hpp"

namespace vantorr::app {

PhysicalBounds physical_bounds(GdkMonitor* monitor) {
    const std::int64_t scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    // With scale 2 and a geometry of x 1920, width 1920, left is 3840 and right is 7680; 64-bit
    // arithmetic keeps the products from overflowing int.
    const std::int64_t left = area.x * scale;
    const std::int64_t top = area.y * scale;
    return {left, top, left + area.width * scale, top + area.height * scale};
}

GdkMonitor* find_monitor(const std::function<bool(const PhysicalBounds&)>& accepts) {
    GdkDisplay* display = gdk_display_get_default();
    // The monitor count is read again on each turn, and the first accepted monitor wins.
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (accepts(physical_bounds(monitor))) return monitor;
    }
    return nullptr;
}

}  // namespace vantorr::app
