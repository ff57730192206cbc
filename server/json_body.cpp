#include "json_body.hpp"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json_write.hpp"

namespace vantorr::web {

Result<nlohmann::json> read_json_body(std::string_view body, std::string_view invalid_text) {
    using nlohmann::json;
    // The keys seen so far in each object still open, innermost last.
    std::vector<std::set<std::string>> open_objects;
    std::optional<std::string> repeated;
    const json::parser_callback_t watch_keys = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) open_objects.emplace_back();
        if (event == json::parse_event_t::object_end && !open_objects.empty()) open_objects.pop_back();
        if (event == json::parse_event_t::key && !open_objects.empty() && !repeated) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (!open_objects.back().insert(key).second) repeated = key;
        }
        return true;
    };
    auto value = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return fail(std::string(invalid_text));
    // A second reading only watches the keys: a callback also changes what
    // the parser keeps, and the value must be read exactly as before.
    const auto watched = json::parse(body, watch_keys, /*allow_exceptions=*/false);
    (void)watched;
    if (repeated) {
        std::string text = "Request body has the key ";
        write_json_string(text, *repeated);
        return fail(text + " twice in one object.");
    }
    return value;
}

}  // namespace vantorr::web
