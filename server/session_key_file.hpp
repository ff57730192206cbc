#pragma once
// The secret of the session cookie, kept in a file beside the save that only
// its owner can read. Keeping it across launches lets a page that is already
// open carry on when vantorr-web is restarted on the same save and port; the
// token in the printed address is still new at every launch.

#include <filesystem>
#include <string>

#include "result.hpp"

namespace vantorr::web {

inline constexpr const char* kSessionKeyFileName = "web-session.key";

// The secret stored in `data_directory`, or a new one written there when the
// file is missing, malformed, not a regular file of this user, or readable by
// anyone else (a replaced key only signs browsers out). Call it while holding
// the save's instance lock, so no second server writes the file at once.
Result<std::string> load_or_create_session_key(const std::filesystem::path& data_directory);

}  // namespace vantorr::web
