#pragma once
// Remembers the mouse button currently held over the web view. Starting a
// window move needs the press that began it, but the page's request to move
// arrives a moment later through the command channel, after GTK has already
// handed the press to the web view.

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>

namespace vantorr::app {

struct PointerPress {
    int button = 0;
    double x_root = 0;  // logical root-window coordinates
    double y_root = 0;
    std::uint32_t time = 0;
};

class PointerPressTracker {
public:
    // Follows presses and releases on `widget` without consuming them.
    void attach(GtkWidget* widget);

    // The press still held, if any.
    const std::optional<PointerPress>& held() const { return held_; }

private:
    static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
    std::optional<PointerPress> held_;
};

}  // namespace vantorr::app
