#include "command_bridge.hpp"

#include <string_view>

namespace vantorr::app {
namespace {

constexpr const char* kHandlerName = "vantorr";

struct Bridge {
    WebKitWebView* view;
    CommandHandler handler;
};

void send_reply(WebKitWebView* view, const BridgeReply& reply) {
    const std::string script = reply_script(reply);
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

std::string message_text(WebKitJavascriptResult* result) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return {};
    gchar* text = jsc_value_to_string(value);
    std::string owned = text != nullptr ? text : "";
    g_free(text);
    return owned;
}

void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto& bridge = *static_cast<Bridge*>(data);
    const auto call = parse_bridge_message(message_text(result));
    // Without an id there is nobody to answer; the page's own script always
    // sends one, so this is a foreign or broken message and is dropped.
    if (!call) return;
    BridgeReply reply{call.value().id, false, {}};
    if (!call.value().invocation) {
        reply.text = call.value().invocation.error();
    } else {
        auto answer = bridge.handler(call.value().invocation.value());
        reply.ok = answer.ok();
        reply.text = answer.ok() ? std::move(answer.value()) : answer.error();
    }
    send_reply(bridge.view, reply);
}

}  // namespace

void connect_command_bridge(WebKitWebView* view, CommandHandler handler) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    auto* bridge = new Bridge{view, std::move(handler)};
    // Freed with the view (the connection's destroy notify runs when the
    // manager, owned by the view, goes away).
    g_signal_connect_data(manager, "script-message-received::vantorr", G_CALLBACK(on_message), bridge,
                          [](gpointer data, GClosure*) { delete static_cast<Bridge*>(data); },
                          GConnectFlags{});
    webkit_user_content_manager_register_script_message_handler(manager, kHandlerName);
}

}  // namespace vantorr::app
