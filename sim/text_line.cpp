#include "text_line.hpp"

namespace vantorr {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";     // U+2026

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0
// when it is ill-formed (truncated, overlong, a surrogate, above U+10FFFF).
std::size_t sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // the allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!is_continuation(byte(i))) return 0;
    }
    return length;
}

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string one_line(std::string_view text, std::size_t max_bytes) {
    std::string line;
    line.reserve(std::min(text.size(), max_bytes) + kEllipsis.size());
    while (!text.empty()) {
        const std::size_t length = sequence_length(text);
        std::string_view piece;
        if (length == 0) {
            piece = kReplacement;
        } else if (length == 1 && is_control(static_cast<unsigned char>(text[0]))) {
            piece = " ";
        } else {
            piece = text.substr(0, length);
        }
        if (line.size() + piece.size() > max_bytes) {
            line += kEllipsis;
            break;
        }
        line += piece;
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return line;
}

// Appended, not "\"" + excerpt(...) + "\"": GCC 12 at -O3 takes that
// concatenation for an overlapping copy and warns.
std::string quoted_excerpt(std::string_view value) {
    std::string out(1, '"');
    out.append(excerpt(value));
    out.push_back('"');
    return out;
}

}  // namespace vantorr
