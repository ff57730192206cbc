/*
 * Makes reply text: the plain result without a base, otherwise pieces encoded against each
 * command's remembered delta.
 */
#include "command_replies.hpp"

#include <utility>

namespace vantorr::app {

std::string CommandReplies::text(const Invocation& call, std::string json) {
    if (!call.base) return ascii_json(std::move(json));
    // try_emplace keeps any existing delta.
    ReplyDelta& delta = deltas_.try_emplace(call.command).first->second;
    return ascii_json(delta.encode(std::move(json), *call.base));
}

}  // namespace vantorr::app
