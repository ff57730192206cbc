// Any body posted to the usage collector: it is a batch of 1 to 20 events,
// each within its bounds and stored as compact JSON, or one line of error.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "analytics_batch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto batch = vantorr::web::read_usage_batch(body);
    if (!batch) {
        if (batch.error().empty() || batch.error().find('\n') != std::string::npos) std::abort();
        return 0;
    }
    const auto& events = batch.value().events;
    if (events.empty() || events.size() > vantorr::web::kMaxBatchEvents) std::abort();
    for (const auto& event : events) {
        if (event.id.empty() || event.id.size() > 64 || event.session_id.empty() || event.anonymous_id.empty()) {
            std::abort();
        }
        if (event.timestamp.size() != 24 || !event.path.starts_with('/')) std::abort();
        if (event.record_json.size() > vantorr::web::kMaxEventBytes) std::abort();
        const auto record = nlohmann::json::parse(event.record_json, nullptr, /*allow_exceptions=*/false);
        if (!record.is_object() || record["id"] != event.id) std::abort();
    }
    return 0;
}
