/*
 * Reads a notification request from the page's JSON arguments and posts it through the
 * GApplication. read_notification checks the key, the title and the body in that order with
 * one_line_text and returns the first failure unchanged. post_notification builds a GNotification
 * from the checked texts and sends it under the key.
 */
#include "desktop_notification.hpp"

#include <algorithm>

namespace vantorr::app {
namespace {

// Limits are counted in bytes, not characters. The control check looks only at bytes below 0x20
// and at 0x7F, so the UTF-8 bytes of accented letters (all 0x80 or above) pass.
Result<std::string> one_line_text(const nlohmann::json& args, const char* key, std::size_t longest,
                                  bool may_be_empty) {
    const auto found = args.find(key);
    if (found == args.end() || !found->is_string()) {
        return fail(std::string("Argument \"") + key + "\" must be text");
    }
    std::string text = found->get<std::string>();
    // Emptiness is tested before length, so an empty key reports "must not be empty" rather than a
    // length failure.
    if (text.empty() && !may_be_empty) return fail(std::string("Argument \"") + key + "\" must not be empty");
    if (text.size() > longest) {
        return fail(std::string("Argument \"") + key + "\" is longer than " + std::to_string(longest) + " bytes");
    }
    // Any tab, newline or carriage return counts as a control byte: "a\tb" fails because the tab
    // is 0x09.
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control) return fail(std::string("Argument \"") + key + "\" must be one line of text");
    return text;
}

}  // namespace

Result<DesktopNotification> read_notification(const nlohmann::json& args) {
    if (!args.is_object()) return fail("A notification needs \"key\", \"title\" and \"body\"");
    auto key = one_line_text(args, "key", kLongestNotificationKey, false);
    if (!key) return fail(key.error());
    auto title = one_line_text(args, "title", kLongestNotificationText, false);
    if (!title) return fail(title.error());
    auto body = one_line_text(args, "body", kLongestNotificationText, true);
    if (!body) return fail(body.error());
    return DesktopNotification{std::move(key.value()), std::move(title.value()), std::move(body.value())};
}

void post_notification(GApplication* application, const DesktopNotification& notification) {
    GNotification* shown = g_notification_new(notification.title.c_str());
    // An empty body (allowed by read_notification) leaves the notification with a title only.
    if (!notification.body.empty()) g_notification_set_body(shown, notification.body.c_str());
    // No default action: clicking it activates the application, which
    // presents the window.
    g_application_send_notification(application, notification.key.c_str(), shown);
    // Drops the reference g_notification_new returned, once the notification has been handed to
    // the application.
    g_object_unref(shown);
}

}  // namespace vantorr::app
