#include "bridge_message.hpp"

#include <array>

namespace vantorr::app {
namespace {

using nlohmann::json;

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence starting at `text[at]`, or 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

void append_unicode_escape(std::string& out, unsigned code) {
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                 '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

void append_ascii(std::string& out, char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '<': out += "\\u003c"; return;
        default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        append_unicode_escape(out, static_cast<unsigned char>(c));
    } else {
        out += c;
    }
}

}  // namespace

Result<BridgeCall> parse_bridge_message(std::string_view text) {
    const json message = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object()) return fail("Bridge message is not a JSON object");
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_unsigned()) {
        return fail("Bridge message has no unsigned integer id");
    }
    BridgeCall call;
    call.id = id->get<std::uint64_t>();

    const auto command = message.find("command");
    if (command == message.end() || !command->is_string()) {
        call.invocation = fail("Command name must be a text");
        return call;
    }
    Invocation invocation{command->get<std::string>()};
    const auto args = message.find("args");
    if (args != message.end() && !args->is_null()) {
        if (!args->is_object()) {
            call.invocation = fail("Command arguments must be a JSON object");
            return call;
        }
        invocation.args = *args;
    }
    call.invocation = std::move(invocation);
    return call;
}

std::string javascript_string_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 2);
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0) {
            out += kReplacementCharacter;
            ++at;
        } else if (length == 1) {
            append_ascii(out, text[at]);
            ++at;
        } else {
            const std::string_view sequence = text.substr(at, length);
            // Line and paragraph separators end a line in older script parsers.
            if (sequence == "\xE2\x80\xA8") {
                out += "\\u2028";
            } else if (sequence == "\xE2\x80\xA9") {
                out += "\\u2029";
            } else {
                out += sequence;
            }
            at += length;
        }
    }
    out += '"';
    return out;
}

std::string reply_script(const BridgeReply& reply) {
    std::string script;
    script.reserve(reply.text.size() + reply.text.size() / 8 + 64);
    script += "window.";
    script += kResolverName;
    script += '(';
    script += std::to_string(reply.id);
    script += reply.ok ? ",true," : ",false,";
    script += javascript_string_literal(reply.text);
    script += ");";
    return script;
}

}  // namespace vantorr::app
