#include "pointer_press.hpp"

namespace vantorr::app {

void PointerPressTracker::attach(GtkWidget* widget) {
    // Connected before the web view's own handlers run; returning FALSE lets
    // the page see every press as usual.
    g_signal_connect(widget, "button-press-event", G_CALLBACK(on_press), this);
    g_signal_connect(widget, "button-release-event", G_CALLBACK(on_release), this);
}

gboolean PointerPressTracker::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto& tracker = *static_cast<PointerPressTracker*>(self);
    tracker.held_ = PointerPress{static_cast<int>(event->button), event->x_root, event->y_root, event->time};
    return FALSE;
}

gboolean PointerPressTracker::on_release(GtkWidget*, GdkEventButton*, gpointer self) {
    static_cast<PointerPressTracker*>(self)->held_.reset();
    return FALSE;
}

}  // namespace vantorr::app
