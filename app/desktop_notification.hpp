#pragma once
// A desktop notification the page asks for ("notification.send"): read from
// the page's arguments here, posted through the application (GNotification)
// by the shell. Reading is plain logic, so what the page may send is tested
// without a desktop.

#include <gio/gio.h>

#include <nlohmann/json.hpp>
#include <string>

#include "result.hpp"

namespace vantorr::app {

struct DesktopNotification {
    // The same key posted again replaces the earlier notification.
    std::string key;
    std::string title;
    std::string body;
};

// Longer texts are the page's mistake, not a notification.
inline constexpr std::size_t kLongestNotificationKey = 64;
inline constexpr std::size_t kLongestNotificationText = 300;

// {"key","title","body"}, each a one-line string within its limit; the key
// and the title not empty.
Result<DesktopNotification> read_notification(const nlohmann::json& args);

// Shown by the desktop's notification service; one that cannot be shown (no
// service running) is dropped by GLib without an error.
void post_notification(GApplication* application, const DesktopNotification& notification);

}  // namespace vantorr::app
