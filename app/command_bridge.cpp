#include "command_bridge.hpp"

#include <string>
#include <utility>

#include "command_replies.hpp"

namespace vantorr::app {
namespace {

constexpr const char* kHandlerName = "vantorr";

std::string message_text(JSCValue* value) {
    if (!jsc_value_is_string(value)) return {};
    gchar* text = jsc_value_to_string(value);
    std::string owned = text != nullptr ? text : "";
    g_free(text);
    return owned;
}

// What the channel keeps between calls: the handler, and what the page holds
// of the last reply to each command.
struct Channel {
    CommandHandler handler;
    CommandReplies replies;
};

// The reply travels as a string: WebKit copies it to the page in one piece,
// and the page's JSON.parse is the fastest way to turn it into data.
void reply_with_json(WebKitScriptMessageReply* reply, JSCValue* message, std::string json) {
    GBytes* bytes = g_bytes_new_static(json.data(), json.size());
    JSCValue* text = jsc_value_new_string_from_bytes(jsc_value_get_context(message), bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply, text);
    g_object_unref(text);
}

// A failure the program did not foresee still answers the page, and never
// unwinds into WebKit, which would end the program without its exit save.
Result<std::string> answer_message(Channel& channel, JSCValue* message) {
    try {
        const auto call = parse_bridge_message(message_text(message));
        if (!call) return fail(call.error());
        auto answer = channel.handler(call.value());
        if (!answer) return answer;
        return channel.replies.text(call.value(), std::move(answer.value()));
    } catch (const std::exception& error) {
        return fail(std::string("Internal failure: ") + error.what());
    } catch (...) {
        return fail("Internal failure: unknown exception");
    }
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
    auto answer = answer_message(*static_cast<Channel*>(data), message);
    if (answer.ok()) {
        reply_with_json(reply, message, std::move(answer.value()));
    } else {
        webkit_script_message_reply_return_error_message(reply, answer.error().c_str());
    }
    return TRUE;
}

}  // namespace

void register_command_bridge(WebKitUserContentManager* manager, CommandHandler handler) {
    g_signal_connect_data(manager, "script-message-with-reply-received::vantorr", G_CALLBACK(on_message),
                          new Channel{std::move(handler), {}},
                          [](gpointer data, GClosure*) { delete static_cast<Channel*>(data); },
                          GConnectFlags{});
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
}

}  // namespace vantorr::app
