#pragma once
// vantorr-sim verify: a run card read from a file and checked by replaying it.

#include <filesystem>
#include <string>

#include "result.hpp"

namespace vantorr {

// "Verified VT1-ESC-STD-…: score 412, …, world 89ab…" when every claim of
// the card in `file` holds; otherwise the one line that says why not (the
// file unreadable or too large, the card damaged, the first difference).
Result<std::string> verify_card_file(const std::filesystem::path& file);

}  // namespace vantorr
