#include "reply_pieces_script.hpp"

#include <cstddef>

namespace vantorr::app {

// Generated from web/src/api/replyPieces.js (embed_bytes.cmake).
extern const unsigned char kReplyPiecesJs[];
extern const std::size_t kReplyPiecesJsSize;

std::string_view reply_pieces_script() {
    const std::string_view file(reinterpret_cast<const char*>(kReplyPiecesJs), kReplyPiecesJsSize);
    // The module's export line is the file's last statement; a plain script
    // has no use for it (and could not parse it).
    const auto export_line = file.rfind("\nexport ");
    return export_line == std::string_view::npos ? file : file.substr(0, export_line + 1);
}

}  // namespace vantorr::app
