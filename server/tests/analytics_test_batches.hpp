#pragma once
// Usage batches as the console page writes them, for the collector's tests.

#include <nlohmann/json.hpp>
#include <string>

namespace vantorr::web::testing {

inline const std::string kTestProjectKey = "vtpub_" + std::string(48, 'a');

// One event record with every key the page writes; `id` tells events apart.
inline nlohmann::json usage_event(const std::string& id, const std::string& name = "page_view") {
    return {
        {"id", id},
        {"event", name},
        {"sessionId", "visit-1"},
        {"anonymousId", "browser-1"},
        {"timestamp", "2025-01-02T03:04:05.067Z"},
        {"properties", {{"hostname", "127.0.0.1"}, {"screen_width", 1920}}},
        {"path", "/rack"},
        {"referrer", ""},
        {"deviceType", "desktop"},
        {"browser", "Chrome"},
        {"operatingSystem", "Linux"},
    };
}

inline nlohmann::json usage_batch(nlohmann::json events, const std::string& key = kTestProjectKey) {
    return {{"projectKey", "vantorr"}, {"key", key}, {"events", std::move(events)}};
}

}  // namespace vantorr::web::testing
