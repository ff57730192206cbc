#include "bridge_script.hpp"

#include <cstddef>

namespace vantorr::app {

// Generated at build time from web/src/bridge/ (vite.bridge.config.ts, then
// embed_bytes.cmake).
extern const unsigned char kBridgeScriptJs[];
extern const std::size_t kBridgeScriptJsSize;

std::string_view bridge_script() {
    return {reinterpret_cast<const char*>(kBridgeScriptJs), kBridgeScriptJsSize};
}

}  // namespace vantorr::app
