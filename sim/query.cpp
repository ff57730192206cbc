#include "query.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "enum_names.hpp"

namespace vantorr {

namespace {

constexpr std::string_view kJoiner = " AND ";

constexpr std::string_view kNoEquals = "Use field = value AND field = value";
constexpr std::string_view kNotOneValue = "Each filter needs one value";
constexpr std::string_view kBadValue = "Invalid value; join filters with uppercase AND";

// --- Unicode text helpers -------------------------------------------------
// Operators type what they see in the console, which can include non-ASCII
// host names and pasted full-width spaces, so trimming follows the Unicode
// White_Space property and lowercasing is full Unicode lowercasing. Most text
// is ASCII, though, and a search runs over hundreds of events per keystroke,
// so ASCII text never goes through ICU.

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A UTF-8 sequence is at most four bytes; decoding through a window of that
// size keeps ICU's int32_t offsets safe however long the text is.
constexpr std::size_t kMaxSequence = 4;

bool is_white_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

// Byte length of the white space code point that starts `text`, or 0.
std::size_t leading_space_length(std::string_view text) {
    const auto window = static_cast<int32_t>(std::min(text.size(), kMaxSequence));
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(text.data(), offset, window, c);
    return is_white_space(c) ? static_cast<std::size_t>(offset) : 0;
}

// Byte length of the white space code point that ends `text`, or 0.
std::size_t trailing_space_length(std::string_view text) {
    const auto window = static_cast<int32_t>(std::min(text.size(), kMaxSequence));
    const char* start = text.data() + text.size() - static_cast<std::size_t>(window);
    int32_t offset = window;
    UChar32 c = 0;
    U8_PREV(start, 0, offset, c);
    return is_white_space(c) ? static_cast<std::size_t>(window - offset) : 0;
}

// Invalid UTF-8 is not white space, so trimming stops at it.
std::string_view trim(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = leading_space_length(text);
        if (length == 0) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const std::size_t length = trailing_space_length(text);
        if (length == 0) break;
        text.remove_suffix(length);
    }
    return text;
}

// Full lowercasing with the root locale, so the result does not depend on the
// player's language settings. Invalid UTF-8 becomes U+FFFD, never a failure.
std::string unicode_lower(std::string_view text) {
    // ICU lengths are int32_t; no query or event text comes near that bound.
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<int32_t>::max()));
    std::string lowered;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), length))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lowered);
    return lowered;
}

std::string lower(std::string_view text) {
    if (!is_ascii(text)) return unicode_lower(text);
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ascii_lower);
    return lowered;
}

// Whether `text`, lowercased, is exactly `lowered`, without allocating when
// `text` is ASCII (lowercasing ASCII keeps its length, byte by byte).
bool lowers_to(std::string_view text, std::string_view lowered) {
    if (is_ascii(text)) {
        return text.size() == lowered.size() && std::equal(text.begin(), text.end(), lowered.begin(),
                                                           [](char a, char b) { return ascii_lower(a) == b; });
    }
    return unicode_lower(text) == lowered;
}

// --- Parsing ----------------------------------------------------------------

// Splits at every " AND ", keeping empty parts: a query ending in " AND " has
// an empty last part, which then fails like any part without "=".
std::vector<std::string_view> split_parts(std::string_view query) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = query.find(kJoiner); at != std::string_view::npos; at = query.find(kJoiner, start)) {
        parts.push_back(query.substr(start, at - start));
        start = at + kJoiner.size();
    }
    parts.push_back(query.substr(start));
    return parts;
}

bool is_known_field(std::string_view field) {
    return std::find(kQueryFields.begin(), kQueryFields.end(), field) != kQueryFields.end();
}

// The quotes let an operator paste a value as it appears elsewhere; a value
// that is only "" has nothing inside and stays as it is (then refused).
std::string_view strip_quotes(std::string_view value) {
    if (value.size() >= 3 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

Result<Filter> parse_filter(std::string_view part) {
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) return fail(std::string(kNoEquals));

    std::string field = lower(trim(part.substr(0, equals)));
    if (!is_known_field(field)) {
        return fail("Unknown field '" + field + "'. Use event, source_ip, host, or user.");
    }

    std::string_view value = trim(part.substr(equals + 1));
    if (value.empty() || value.find('=') != std::string_view::npos) return fail(std::string(kNotOneValue));
    value = strip_quotes(value);
    // A space inside the value almost always means a lowercase "and" or a
    // missing joiner; refusing it teaches the syntax instead of matching nothing.
    if (value.find_first_of("\" ") != std::string_view::npos) return fail(std::string(kBadValue));

    return Filter{std::move(field), lower(value)};
}

// --- Matching ---------------------------------------------------------------

// The event's text for a field; a hand-built filter naming no known field has
// none and so matches no event.
std::optional<std::string_view> field_text(const SecurityEvent& event, std::string_view field) {
    if (field == "event") return label(event.event);
    if (field == "source_ip") return event.source_ip;
    if (field == "host") return event.host;
    if (field == "user") return event.user;
    return std::nullopt;
}

}  // namespace

Result<std::vector<Filter>> parse_query(std::string_view query) {
    std::vector<Filter> filters;
    if (trim(query).empty()) return filters;
    for (std::string_view part : split_parts(query)) {
        auto filter = parse_filter(part);
        if (!filter) return fail(filter.error());
        filters.push_back(std::move(filter).value());
    }
    return filters;
}

bool matches(const SecurityEvent& event, const std::vector<Filter>& filters) {
    return std::all_of(filters.begin(), filters.end(), [&](const Filter& filter) {
        const auto text = field_text(event, filter.field);
        return text && lowers_to(*text, filter.value);
    });
}

}  // namespace vantorr
