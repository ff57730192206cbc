#pragma once
// How the one window looks from outside: title, no decorations, above other
// windows, its opening and minimum size, and the edge that stands in for a
// window shadow.

#include <gtk/gtk.h>

namespace vantorr::app {

// Title "Vantorr", frameless, always on top, resizable, 1100 × 330 with a
// minimum of 360 × 120 (logical pixels), opaque. Position is left to the
// platform unless the window-state file remembers one.
void configure_main_window(GtkWindow* window);

// `content` with a thin shaded edge drawn over its border. A frameless window
// gets no shadow from the window manager, and a real drop shadow outside the
// window needs a compositing manager; the edge keeps the window visibly apart
// from what lies behind it on every desktop. Clicks pass through the edge.
GtkWidget* frame_around(GtkWidget* content);

}  // namespace vantorr::app
