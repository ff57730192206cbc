#pragma once
// The command channel's two message shapes, as plain data.
//
// Page to program: the JSON text {"id": <unsigned integer>, "command": <text>,
// "args": <object, may be absent or null>} posted to the "vantorr" script
// message handler.
// Program to page: a call of the page-side resolver with the id, whether the
// call succeeded, and one text: the JSON of the result, or the failure text.
// The text travels as a JavaScript string literal and the page parses it with
// JSON.parse, so nothing the simulation writes is ever run as code.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr::app {

struct Invocation {
    std::string command;
    nlohmann::json args = nlohmann::json::object();
};

struct BridgeCall {
    std::uint64_t id = 0;
    // A malformed command or argument list still gets its failure answered.
    Result<Invocation> invocation = fail("");
};

// Fails only when the message cannot be answered at all (not JSON, not an
// object, no usable id); such a message is dropped.
Result<BridgeCall> parse_bridge_message(std::string_view text);

struct BridgeReply {
    std::uint64_t id = 0;
    bool ok = false;
    std::string text;  // JSON when ok, the failure text otherwise
};

// The page-side function the replies call.
inline constexpr std::string_view kResolverName = "__vantorrSettle";

// `window.__vantorrSettle(<id>,<true|false>,"<text>")`.
std::string reply_script(const BridgeReply& reply);

// A double-quoted JavaScript string literal holding `text` exactly. Invalid
// UTF-8 becomes U+FFFD (the script must be valid UTF-8 to run at all); quotes,
// backslashes, control characters, U+2028, U+2029 and "<" are escaped so the
// literal is also valid JSON and cannot close an enclosing <script>.
std::string javascript_string_literal(std::string_view text);

}  // namespace vantorr::app
