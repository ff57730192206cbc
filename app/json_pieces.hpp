#pragma once
// A JSON text cut into the pieces a reply is reused by.
//
// The page asks for the whole world once a second, and from one second to
// the next almost all of it is unchanged: the catalogue, the old events,
// the closed reports. Cutting the top-level value into pieces (each member
// of an object, each element of an array member or of a top-level array)
// lets the command channel send only the pieces the page does not hold yet
// (reply_delta.hpp).

#include <optional>
#include <string_view>
#include <vector>

namespace vantorr::app {

// One slot of the top-level value. In an object: `key` is the member's name
// as written (quotes and escapes included); `spread` tells whether its value
// is an array sent element by element (`pieces` are the elements) or one
// piece. A top-level array is one spread slot without a key; any other
// top-level value is one slot holding one piece.
struct JsonSlot {
    std::string_view key;
    bool spread = false;
    std::vector<std::string_view> pieces = {};
};

struct JsonPieces {
    enum class Kind { Object, Array, Value };
    Kind kind = Kind::Value;
    std::vector<JsonSlot> slots;
};

// The pieces of `text`, each a view into it without surrounding white space;
// nullopt when `text` is not one well-nested JSON value. Strings and
// nesting are followed, numbers and literals are not checked.
std::optional<JsonPieces> cut_json(std::string_view text);

}  // namespace vantorr::app
