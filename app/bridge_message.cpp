#include "bridge_message.hpp"

#include <cstdint>
#include <cstring>
#include <utility>

namespace vantorr::app {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point of the well-formed UTF-8 sequence at `text[at]` and its
// length; U+FFFD and length 1 for a byte that starts none.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {kReplacement, 1};
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return {kReplacement, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return {kReplacement, 1};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return {code, length};
}

void append_escape(std::string& out, unsigned unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// Index of the first byte at or after `from` that is not ASCII, or the size.
// Eight bytes are tested at a time: views are about a megabyte of mostly
// ASCII text, sent every second.
std::size_t first_non_ascii(std::string_view text, std::size_t from) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t at = from;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

}  // namespace

std::string ascii_json(std::string json) {
    std::size_t at = first_non_ascii(json, 0);
    if (at == json.size()) return json;  // the usual case: nothing to copy
    std::string out;
    out.reserve(json.size() + json.size() / 16);
    out.append(json, 0, at);
    while (at < json.size()) {
        const auto [code, length] = decode_utf8(json, at);
        at += length;
        if (code > 0xFFFF) {
            const char32_t offset = code - 0x10000;
            append_escape(out, 0xD800 + static_cast<unsigned>(offset >> 10));
            append_escape(out, 0xDC00 + static_cast<unsigned>(offset & 0x3FF));
        } else {
            append_escape(out, static_cast<unsigned>(code));
        }
        const std::size_t run_end = first_non_ascii(json, at);
        out.append(json, at, run_end - at);
        at = run_end;
    }
    return out;
}

Result<Invocation> parse_bridge_message(std::string_view text) {
    using nlohmann::json;
    const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return fail("Command message is not a JSON object");
    const auto command = message.find("command");
    if (command == message.end() || !command->is_string()) return fail("Command name must be a text");
    Invocation invocation{command->get<std::string>()};
    if (const auto base = message.find("base"); base != message.end()) {
        if (!base->is_number_unsigned()) return fail("Command base must be a reply number");
        invocation.base = base->get<std::uint64_t>();
    }
    const auto args = message.find("args");
    if (args == message.end() || args->is_null()) return invocation;
    if (!args->is_object()) return fail("Command arguments must be a JSON object");
    invocation.args = *args;
    return invocation;
}

}  // namespace vantorr::app
