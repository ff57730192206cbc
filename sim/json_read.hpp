#pragma once
// JSON reader for the model, driven by the same schemas as the writer.
//
// Rules: keys may come in any order; unknown keys are ignored; a key marked
// MayBeAbsent takes the record's default when missing (null also means "none"
// for optional values); every other missing key, a value of the wrong type,
// an integer out of range or an unknown enumeration name fails with one line
// that names the problem and where it is (for example
// "missing field `cash`" or "invalid type at servers[0].traffic: expected an unsigned integer").

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "enum_names.hpp"
#include "json_write.hpp"  // IsOptional, IsVector
#include "model.hpp"
#include "model_schema.hpp"
#include "result.hpp"

namespace vantorr {

// Where in the document the reader is, formatted only when something fails.
class JsonPath {
public:
    void push(std::string_view key) { segments_.push_back({key, 0, false}); }
    void push(std::size_t index) { segments_.push_back({{}, index, true}); }
    void pop() { segments_.pop_back(); }
    std::string text() const;

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool is_index;
    };
    std::vector<Segment> segments_;
};

struct JsonReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace json_detail {

[[noreturn]] void type_error(const JsonPath& path, std::string_view expected, const nlohmann::json& found);
[[noreturn]] void missing_field(const JsonPath& path, std::string_view name);
[[noreturn]] void unknown_variant(const JsonPath& path, std::string_view found,
                                  const std::string_view* names, std::size_t count);
[[noreturn]] void out_of_range(const JsonPath& path, const nlohmann::json& found, std::string_view type);

void read_string(const nlohmann::json& json, std::string& out, const JsonPath& path);
void read_controller(const nlohmann::json& json, CampaignController& out, JsonPath& path);

template <std::integral T>
void read_integer(const nlohmann::json& json, T& out, const JsonPath& path) {
    if constexpr (std::is_unsigned_v<T>) {
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value > std::numeric_limits<T>::max()) out_of_range(path, json, "unsigned integer");
            out = static_cast<T>(value);
            return;
        }
        if (json.is_number_integer()) {
            // Documents built in code hold small values as signed integers.
            const auto value = json.get<std::int64_t>();
            if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max())
                out_of_range(path, json, "unsigned integer");
            out = static_cast<T>(value);
            return;
        }
        type_error(path, "an unsigned integer", json);
    } else {
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                out_of_range(path, json, "signed integer");
            out = static_cast<T>(value);
            return;
        }
        if (json.is_number_integer()) {
            out = static_cast<T>(json.get<std::int64_t>());
            return;
        }
        type_error(path, "an integer", json);
    }
}

template <class T>
void read_value(const nlohmann::json& json, T& out, JsonPath& path);

template <class Record>
void read_record(const nlohmann::json& json, Record& out, JsonPath& path) {
    if (!json.is_object()) type_error(path, "an object", json);
    std::apply(
        [&](const auto&... fields) {
            (
                [&](const auto& field) {
                    const auto found = json.find(field.name);
                    if (found == json.end()) {
                        if (field.presence == Presence::Required) missing_field(path, field.name);
                        return;  // keeps the record's default
                    }
                    path.push(field.name);
                    read_value(*found, out.*(field.member), path);
                    path.pop();
                }(fields),
                ...);
        },
        Schema<Record>::fields);
}

template <class T>
void read_value(const nlohmann::json& json, T& out, JsonPath& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) type_error(path, "a boolean", json);
        out = json.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        read_integer(json, out, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        read_string(json, out, path);
    } else if constexpr (NamedEnum<T>) {
        if (!json.is_string()) type_error(path, "a string", json);
        const auto& name = json.get_ref<const std::string&>();
        const auto value = enum_from_name<T>(name);
        if (!value) unknown_variant(path, name, EnumNames<T>::names.data(), EnumNames<T>::names.size());
        out = *value;
    } else if constexpr (IsOptional<T>::value) {
        if (json.is_null()) {
            out.reset();
        } else {
            out.emplace();
            read_value(json, *out, path);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) type_error(path, "an array", json);
        out.clear();
        out.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            path.push(i);
            read_value(json[i], out[i], path);
            path.pop();
        }
    } else if constexpr (std::is_same_v<T, CampaignController>) {
        read_controller(json, out, path);
    } else {
        static_assert(HasSchema<T>, "no JSON form for this type");
        read_record(json, out, path);
    }
}

}  // namespace json_detail

// Reads any model value from a parsed JSON document.
template <class T>
Result<T> read_model(const nlohmann::json& json) {
    T value{};
    JsonPath path;
    try {
        json_detail::read_value(json, value, path);
    } catch (const JsonReadError& error) {
        return fail(error.what());
    }
    return value;
}

// Parses JSON text into a document; failures carry the parser's line and column.
Result<nlohmann::json> parse_json_text(std::string_view text);

// JSON text → World, by the rules above (syntax and field rules only). A
// world from outside goes through accept_world (accept_world.hpp) instead.
Result<World> parse_world_json(std::string_view text);

}  // namespace vantorr
