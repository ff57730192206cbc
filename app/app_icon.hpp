#pragma once
// The game's icon (config/icons/icon.png), built into the program so that its
// windows show it however the program was started: installed, or straight
// from the build tree, where no icon theme knows the game.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <vector>

#include "result.hpp"

namespace vantorr::app {

// The sizes handed to the desktop, in pixels: title bars and task bars take
// the small ones, window switchers and docks the large ones. The same set as
// the Windows icon file.
inline constexpr int kApplicationIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct ImageRelease {
    void operator()(GdkPixbuf* image) const { g_object_unref(image); }
};
using IconImage = std::unique_ptr<GdkPixbuf, ImageRelease>;

// The icon at each of kApplicationIconSizes, smallest first.
Result<std::vector<IconImage>> application_icon_images();

// Makes the icon the default of every window the program opens, the start-up
// failure dialog included. On failure the desktop shows its generic icon.
Status use_application_icon();

}  // namespace vantorr::app
