#pragma once
// The one reading of a JSON request body for the game's endpoints (the
// /api/ requests ApiEndpoints answers; /api/collect reads its own batch).
// A key that comes twice in one object is refused rather than read one way
// here and another way by whatever else reads the same bytes (the page, a
// proxy, a log): the request means one thing or it is refused.

#include <nlohmann/json.hpp>
#include <string_view>

#include "result.hpp"

namespace vantorr::web {

// The body's value. Fails with `invalid_text` when it is not JSON, and with
// "Request body has the key "<key>" twice in one object." when it repeats a key
// (the key quoted as an excerpt: one line, its start only).
Result<nlohmann::json> read_json_body(std::string_view body, std::string_view invalid_text);

}  // namespace vantorr::web
