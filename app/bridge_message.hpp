#pragma once
// The command channel's message, as plain data.
//
// The page posts one JSON text per call to the "vantorr" script message
// handler: {"command": <text>, "args": <object; may be absent or null>,
// "base": <the number of the last reply to this command the page holds, 0 if
// none; may be absent>}.
// WebKit hands each message to the program with its own reply slot, so every
// call is answered exactly once: with the result's JSON text, which the page
// parses with JSON.parse (put together from pieces when the call names a
// base, reply_delta.hpp), or with the failure text. Nothing the program sends
// back is ever run as code.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr::app {

struct Invocation {
    std::string command;
    nlohmann::json args = nlohmann::json::object();
    std::optional<std::uint64_t> base = std::nullopt;  // present: the reply is sent as pieces
};

// `json` with every character outside ASCII written as a \uXXXX escape
// (two for characters beyond U+FFFF; U+FFFD for bytes that are not UTF-8).
// Only valid for JSON text, where such characters occur inside strings
// alone. WebKit moves and converts pure-ASCII text several times faster
// than other UTF-8, which matters for the 1 MB views sent every second.
std::string ascii_json(std::string json);

// The call a message names. Failures are the texts the page receives, e.g.
// "Command arguments must be a JSON object".
Result<Invocation> parse_bridge_message(std::string_view text);

}  // namespace vantorr::app
