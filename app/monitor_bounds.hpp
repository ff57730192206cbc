#pragma once
// The monitors of the display as rectangles in physical pixels, the unit the
// page and the window-state file use for positions.

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>

namespace vantorr::app {

struct PhysicalBounds {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;   // one past the last column
    std::int64_t bottom = 0;  // one past the last row
};

PhysicalBounds physical_bounds(GdkMonitor* monitor);

// The first monitor of the default display whose bounds `accepts`, or nullptr.
GdkMonitor* find_monitor(const std::function<bool(const PhysicalBounds&)>& accepts);

}  // namespace vantorr::app
