#pragma once
// The page's own code that puts replies in pieces back together
// (web/src/api/replyPieces.js), built into the program so that the bridge
// script and the page in a browser share one implementation.

#include <string_view>

namespace vantorr::app {

// The file's text without its closing export line: a script body that
// defines createReplyStream, replyInTurn and assembleReply.
std::string_view reply_pieces_script();

}  // namespace vantorr::app
