#pragma once
// The page's own origin, "vantorr://app": which addresses belong to it, and
// which built-in asset path a request under it names.

#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr::app {

// True for addresses on the app's own origin; everything else is foreign and
// is neither navigated to nor loaded.
bool is_app_uri(std::string_view uri);

// The asset path a request for `uri` names: the decoded path with dot
// segments resolved, "/" for an empty path, without query or fragment
// ("vantorr://app/assets/a.js?x#y" gives "/assets/a.js"). Fails for addresses
// outside the app's origin.
Result<std::string> asset_path_of(std::string_view uri);

}  // namespace vantorr::app
