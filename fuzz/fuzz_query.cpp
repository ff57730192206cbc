// Any text the search box can send: parsing must answer with filters or one of
// its four error texts, and searching must keep only events that match every
// filter.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "query.hpp"

namespace {

const std::vector<vantorr::SecurityEvent>& sample_log() {
    using vantorr::EventKind;
    static const std::vector<vantorr::SecurityEvent> log{
        {1, 10, EventKind::AUTH_LOGIN_FAILED, "WEB-01", "192.0.2.45", "WEB-01", "deploy", "rejected"},
        {2, 11, EventKind::AUTH_LOGIN_SUCCESS, "WEB-01", "192.0.2.45", "WEB-01", "deploy", "accepted"},
        {3, 12, EventKind::HTTP_REQUEST, "DB-01", "198.51.100.7", "DB-01", "visitor", "GET /"},
        {4, 13, EventKind::SERVICE_STARTED, "WEB-\xC3\x84" "1", "127.0.0.1", "", "system", "started"},
        {5, 14, EventKind::FIREWALL_BLOCK, "FIREWALL", "203.0.113.9", "WEB-01", "\xCE\xA3\xCE\xA3", "blocked"},
    };
    return log;
}

bool is_one_of_the_error_texts(std::string_view error) {
    if (error.starts_with("Unknown field '") && error.ends_with("'. Use event, source_ip, host, or user.")) return true;
    return error == "Use field = value AND field = value" || error == "Each filter needs one value" ||
           error == "Invalid value; join filters with uppercase AND";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);
    const auto filters = vantorr::parse_query(query);
    const auto found = vantorr::search(sample_log(), query);
    if (filters.ok() != found.ok()) std::abort();
    if (!found.ok()) {
        if (!is_one_of_the_error_texts(found.error())) std::abort();
        return 0;
    }
    for (const auto& filter : filters.value()) {
        if (filter.value.empty()) std::abort();
    }
    for (const auto& event : found.value()) {
        if (!vantorr::matches(event, filters.value())) std::abort();
    }
    return 0;
}
