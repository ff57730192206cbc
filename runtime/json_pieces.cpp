#include "json_pieces.hpp"

#include <cstddef>
#include <cstring>

namespace vantorr {
namespace {

using Position = std::optional<std::size_t>;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skip_space(std::string_view text, std::size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

// The index after the string that opens at `at`. Strings are most of a
// view's text, so the closing quote is looked for with memchr; a quote after
// an odd run of backslashes is escaped and the search goes on.
Position string_end(std::string_view text, std::size_t at) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* from = begin + at + 1;
    while (from < end) {
        const auto* quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
        if (quote == nullptr) return std::nullopt;
        std::size_t backslashes = 0;
        while (quote - backslashes > from && *(quote - backslashes - 1) == '\\') ++backslashes;
        if (backslashes % 2 == 0) return static_cast<std::size_t>(quote - begin) + 1;
        from = quote + 1;
    }
    return std::nullopt;
}

// The index after the object or array that opens at `at`.
Position nested_end(std::string_view text, std::size_t at) {
    std::size_t depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            const Position end = string_end(text, at);
            if (!end) return std::nullopt;
            at = *end;
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            if (depth == 0) return std::nullopt;
            if (--depth == 0) return at + 1;
        }
        ++at;
    }
    return std::nullopt;
}

// The index after the value that starts at `at` (no white space before it).
Position value_end(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const char c = text[at];
    if (c == '"') return string_end(text, at);
    if (c == '{' || c == '[') return nested_end(text, at);
    if (c == '}' || c == ']' || c == ',' || c == ':') return std::nullopt;
    std::size_t end = at;
    while (end < text.size() && !is_space(text[end]) && text[end] != ',' && text[end] != ']' && text[end] != '}') {
        ++end;
    }
    return end;
}

// Walks the comma-separated entries between `open` (the index of '[' or '{')
// and the matching close, calling `entry(at)` at the start of each; `entry`
// returns the index after the entry or nullopt. Returns the index after the
// close.
template <typename Entry>
Position each_entry(std::string_view text, std::size_t open, char close, Entry entry) {
    std::size_t at = skip_space(text, open + 1);
    if (at < text.size() && text[at] == close) return at + 1;
    while (true) {
        const Position after = entry(at);
        if (!after) return std::nullopt;
        at = skip_space(text, *after);
        if (at >= text.size()) return std::nullopt;
        if (text[at] == close) return at + 1;
        if (text[at] != ',') return std::nullopt;
        at = skip_space(text, at + 1);
    }
}

// The elements of the array that opens at `open`, appended to `pieces`.
Position cut_array(std::string_view text, std::size_t open, std::vector<std::string_view>& pieces) {
    return each_entry(text, open, ']', [&](std::size_t at) -> Position {
        const Position end = value_end(text, at);
        if (end) pieces.push_back(text.substr(at, *end - at));
        return end;
    });
}

Position cut_object(std::string_view text, std::size_t open, std::vector<JsonSlot>& slots) {
    return each_entry(text, open, '}', [&](std::size_t at) -> Position {
        if (at >= text.size() || text[at] != '"') return std::nullopt;
        const Position key_end = string_end(text, at);
        if (!key_end) return std::nullopt;
        JsonSlot slot{text.substr(at, *key_end - at)};
        std::size_t value = skip_space(text, *key_end);
        if (value >= text.size() || text[value] != ':') return std::nullopt;
        value = skip_space(text, value + 1);
        Position end;
        if (value < text.size() && text[value] == '[') {
            slot.spread = true;
            end = cut_array(text, value, slot.pieces);
        } else {
            end = value_end(text, value);
            if (end) slot.pieces.push_back(text.substr(value, *end - value));
        }
        if (end) slots.push_back(std::move(slot));
        return end;
    });
}

}  // namespace

std::optional<JsonPieces> cut_json(std::string_view text) {
    const std::size_t start = skip_space(text, 0);
    if (start >= text.size()) return std::nullopt;
    JsonPieces cut;
    Position end;
    if (text[start] == '{') {
        cut.kind = JsonPieces::Kind::Object;
        end = cut_object(text, start, cut.slots);
    } else if (text[start] == '[') {
        cut.kind = JsonPieces::Kind::Array;
        cut.slots.push_back(JsonSlot{{}, true, {}});
        end = cut_array(text, start, cut.slots.back().pieces);
    } else {
        end = value_end(text, start);
        if (end) cut.slots.push_back(JsonSlot{{}, false, {text.substr(start, *end - start)}});
    }
    if (!end || skip_space(text, *end) != text.size()) return std::nullopt;
    return cut;
}

}  // namespace vantorr
