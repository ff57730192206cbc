#pragma once
// The window-state component on a live GTK window: applies what
// ".window-state.json" remembers when the window is created and records the
// window's state into the file on request and at exit.

#include <gtk/gtk.h>

#include <filesystem>
#include <string_view>

#include "window_state.hpp"

namespace vantorr::app {

// The window's current state as the file counts it (physical pixels).
WindowObservation observe_window(GtkWindow* window);

class WindowStateKeeper {
public:
    // Reads the file now; a missing or corrupt file remembers nothing.
    explicit WindowStateKeeper(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    // Applies the remembered size, position, maximised, fullscreen and
    // decorations of `label` to `window`. Call before the window is shown.
    void apply(std::string_view label, GtkWindow* window) const;

    // Re-reads the file and applies it to a window that is already shown.
    void restore(std::string_view label, GtkWindow* window);

    // Records `window` as `label` and writes the whole file; a failed write is
    // ignored (the geometry is a convenience, not part of the game).
    void save(std::string_view label, GtkWindow* window);

private:
    std::filesystem::path file_;
    WindowStates states_;
};

}  // namespace vantorr::app
