#pragma once
// The one gate for a world from outside the running program: a save's row,
// the scenario runner's "load", the fuzzer's bytes. It reads the World JSON
// by the model's rules, then checks its format version, then every invariant
// (world_check.hpp), so whatever is accepted runs like a world the game made.

#include <nlohmann/json.hpp>
#include <string_view>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// A world JSON of another version fails with exactly this text, whatever the
// world came from: it is not damaged, only newer or older than this program.
inline constexpr std::string_view kUnsupportedWorldFormat = "Unsupported world format";

// The world in `document`, or one line: kUnsupportedWorldFormat, or
// `unreadable_prefix` followed by what is wrong (a missing or mistyped field,
// an unknown name, the first broken invariant). The save's reader passes
// "Save could not be read: "; the runner passes nothing.
Result<World> accept_world(const nlohmann::json& document, std::string_view unreadable_prefix = {});

// The same for JSON text, whose syntax errors are unreadable too.
Result<World> accept_world_text(std::string_view text, std::string_view unreadable_prefix = {});

}  // namespace vantorr
