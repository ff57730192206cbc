#include "json_body.hpp"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json_write.hpp"
#include "text_line.hpp"

namespace vantorr::web {
namespace {

using nlohmann::json;

// Walks the body once more and only notes keys, building nothing: each
// object still open has the set of keys seen in it, innermost last, and the
// walk stops at the first key an object already holds. Linear in the body,
// however many objects it has.
class RepeatedKeyWatcher final : public nlohmann::json_sax<json> {
public:
    const std::optional<std::string>& repeated() const { return repeated_; }

    bool start_object(std::size_t) override {
        open_objects_.emplace_back();
        return true;
    }
    bool end_object() override {
        if (!open_objects_.empty()) open_objects_.pop_back();
        return true;
    }
    bool key(string_t& key) override {
        if (open_objects_.empty() || open_objects_.back().insert(key).second) return true;
        repeated_ = key;
        return false;
    }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    std::vector<std::set<std::string>> open_objects_;
    std::optional<std::string> repeated_;
};

}  // namespace

Result<nlohmann::json> read_json_body(std::string_view body, std::string_view invalid_text) {
    auto value = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return fail(std::string(invalid_text));
    RepeatedKeyWatcher watcher;
    json::sax_parse(body, &watcher);
    if (const auto& repeated = watcher.repeated()) {
        // The key is outside data of any length: the line quotes its start.
        std::string text = "Request body has the key ";
        write_json_string(text, excerpt(*repeated));
        return fail(text + " twice in one object.");
    }
    return value;
}

}  // namespace vantorr::web
