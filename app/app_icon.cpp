/*
 * Builds the game's icon from the PNG bytes embedded in the program and installs it as GTK's
 * default window icon. decode_embedded_png feeds the whole byte array to a PNG loader and returns
 * its own reference to the decoded image. application_icon_images scales that one image to each
 * size in kApplicationIconSizes. use_application_icon hands the scaled set to GTK. A failure at
 * any step becomes a failure text and leaves the desktop's generic icon in place.
 */
#include "app_icon.hpp"

#include <gtk/gtk.h>

#include <cstddef>
#include <string>
#include <utility>

namespace vantorr::app {

// Written at build time by cmake/embed_bytes.cmake.
extern const unsigned char kApplicationIconPng[];
extern const std::size_t kApplicationIconPngSize;

namespace {

Result<IconImage> decode_embedded_png() {
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &error);
    if (loader != nullptr) {
        const bool written = gdk_pixbuf_loader_write(loader, kApplicationIconPng, kApplicationIconPngSize, &error);
        // Closing is required either way; its own error matters only after a good write.
        gdk_pixbuf_loader_close(loader, written ? &error : nullptr);
    }
    // A null loader comes with error set, so the pixbuf is only asked of a live loader, and only
    // when every step succeeded.
    GdkPixbuf* image = error == nullptr ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The pixbuf belongs to the loader, so it needs its own reference before the loader is
    // released below.
    if (image != nullptr) g_object_ref(image);
    // The message is copied out before g_clear_error frees it.
    const std::string reason = error != nullptr ? error->message : "no image in it";
    g_clear_error(&error);
    if (loader != nullptr) g_object_unref(loader);
    if (image == nullptr) return fail("The built-in icon cannot be read: " + reason);
    return IconImage(image);
}

}  // namespace

Result<std::vector<IconImage>> application_icon_images() {
    auto full = decode_embedded_png();
    if (!full) return fail(full.error());
    std::vector<IconImage> images;
    for (const int size : kApplicationIconSizes) {
        // Every size is scaled from the full image, never from the previous size; a single failed
        // scale fails the whole set.
        IconImage image(gdk_pixbuf_scale_simple(full.value().get(), size, size, GDK_INTERP_BILINEAR));
        if (!image) return fail("The built-in icon cannot be scaled to " + std::to_string(size) + " pixels");
        images.push_back(std::move(image));
    }
    return images;
}

Status use_application_icon() {
    const auto images = application_icon_images();
    if (!images) return fail(images.error());
    GList* list = nullptr;
    for (const auto& image : images.value()) list = g_list_append(list, image.get());
    // GTK takes its own references to the images.
    gtk_window_set_default_icon_list(list);
    // This frees only the list cells; the vector still owns each image and releases it on return.
    g_list_free(list);
    return Status::success();
}

}  // namespace vantorr::app
