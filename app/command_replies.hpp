#pragma once
// The text the page receives for a command's result: the result's JSON,
// sent as pieces when the call names a base (reply_delta.hpp), in ASCII
// (bridge_message.hpp). One per command channel; plain data, no GTK.

#include <map>
#include <string>

#include "bridge_message.hpp"
#include "reply_delta.hpp"

namespace vantorr::app {

class CommandReplies {
public:
    // The reply text for `call`'s result `json`.
    std::string text(const Invocation& call, std::string json);

private:
    std::map<std::string, ReplyDelta, std::less<>> deltas_;  // what the page holds, per command
};

}  // namespace vantorr::app
