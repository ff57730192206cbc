#pragma once
// A JSON text cut into pieces: each member of a top-level object (the
// elements of a member that is an array each on their own), or each element
// of a top-level array. Used to send a reply as the pieces the page does not
// hold yet (reply_delta.hpp).

#include <optional>
#include <string_view>
#include <vector>

namespace vantorr {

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
// nullopt when the top level is not one object, array or other value. Only
// the top level and the arrays in it are checked; inside a piece, strings
// are followed and brackets counted, but which bracket closes which is not
// checked, nor are numbers and literals (the page's JSON.parse does that).
std::optional<JsonPieces> cut_json(std::string_view text);

}  // namespace vantorr
