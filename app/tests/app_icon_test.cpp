#include <gtest/gtest.h>

#include <cstdint>

#include "app_icon.hpp"

namespace vantorr::app {
namespace {

// Pixels whose alpha is not zero: a blank or fully transparent image would
// leave the desktop showing nothing where the icon belongs.
int visible_pixels(GdkPixbuf* image) {
    if (!gdk_pixbuf_get_has_alpha(image)) return gdk_pixbuf_get_width(image) * gdk_pixbuf_get_height(image);
    const guchar* pixels = gdk_pixbuf_read_pixels(image);
    const int stride = gdk_pixbuf_get_rowstride(image);
    const int channels = gdk_pixbuf_get_n_channels(image);
    int visible = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(image); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(image); ++x) {
            if (pixels[y * stride + x * channels + 3] != 0) ++visible;
        }
    }
    return visible;
}

TEST(ApplicationIcon, TheBuiltInImageComesAtEverySizeTheDesktopIsGiven) {
    const auto images = application_icon_images();
    ASSERT_TRUE(images.ok()) << images.error();
    ASSERT_EQ(images.value().size(), std::size(kApplicationIconSizes));
    for (std::size_t i = 0; i < images.value().size(); ++i) {
        GdkPixbuf* image = images.value()[i].get();
        const int size = kApplicationIconSizes[i];
        EXPECT_EQ(gdk_pixbuf_get_width(image), size);
        EXPECT_EQ(gdk_pixbuf_get_height(image), size);
        EXPECT_TRUE(gdk_pixbuf_get_has_alpha(image)) << size << " px: the corners must be able to show the desktop";
        // The icon is a rounded square: most of it is drawn, its corners are not.
        const int visible = visible_pixels(image);
        EXPECT_GT(visible, size * size / 2) << size << " px";
        EXPECT_LT(visible, size * size) << size << " px";
    }
}

}  // namespace
}  // namespace vantorr::app
