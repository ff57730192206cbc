#pragma once
// Compact JSON writer for the model: keys in declaration order (from the
// records' schemas), enumerations as their names, absent optionals as null
// (or left out, when declared OmittedWhenAbsent), integers exact. It appends
// straight into a string, so writing the whole world is a single pass with no
// intermediate document.

#include <charconv>
#include <concepts>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "enum_names.hpp"
#include "model.hpp"
#include "model_schema.hpp"

namespace vantorr {

// Appends `text` as a JSON string literal. Control characters, quotes and
// backslashes are escaped; other bytes are copied unchanged (the model only
// holds valid UTF-8, which the reader checks on the way in).
void write_json_string(std::string& out, std::string_view text);

template <class T>
void write_json(std::string& out, const T& value);

namespace json_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Ordered lists: std::vector, and std::deque for the event log.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsVector<std::deque<T>> : std::true_type {};

template <std::integral T>
void write_integer(std::string& out, T value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;  // 24 bytes hold any 64-bit integer
    out.append(buffer, end);
}

// Whether a field is left out of the record's JSON: only an empty optional
// declared OmittedWhenAbsent is.
template <class Member>
bool left_out(const Member& value, Presence presence) {
    if constexpr (IsOptional<Member>::value) {
        return presence == Presence::OmittedWhenAbsent && !value;
    } else if constexpr (requires { value.empty(); }) {
        return presence == Presence::OmittedWhenEmpty && value.empty();
    } else {
        return false;
    }
}

template <class Record>
void write_record(std::string& out, const Record& record) {
    out.push_back('{');
    bool first = true;
    std::apply(
        [&](const auto&... fields) {
            ((left_out(record.*(fields.member), fields.presence)
                  ? void()
                  : (out.append(first ? "\"" : ",\""), first = false, out.append(fields.name), out.append("\":"),
                     write_json(out, record.*(fields.member)))),
             ...);
        },
        Schema<Record>::fields);
    out.push_back('}');
}

}  // namespace json_detail

void write_controller(std::string& out, const CampaignController& controller);

template <class T>
void write_json(std::string& out, const T& value) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        out.append(value ? "true" : "false");
    } else if constexpr (std::is_integral_v<T>) {
        write_integer(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        write_json_string(out, value);
    } else if constexpr (NamedEnum<T>) {
        write_json_string(out, enum_name(value));
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            write_json(out, *value);
        } else {
            out.append("null");
        }
    } else if constexpr (IsVector<T>::value) {
        out.push_back('[');
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out.push_back(',');
            write_json(out, value[i]);
        }
        out.push_back(']');
    } else if constexpr (std::is_same_v<T, CampaignController>) {
        write_controller(out, value);
    } else {
        static_assert(HasSchema<T>, "no JSON form for this type");
        write_record(out, value);
    }
}

// The JSON text of any model value.
template <class T>
std::string to_json(const T& value) {
    std::string out;
    write_json(out, value);
    return out;
}

// The whole world as compact JSON (the saved `state_json`).
std::string world_to_json(const World& world);

}  // namespace vantorr
