#include "console_web_view.hpp"

#include <chrono>
#include <string>

#include "app_identity.hpp"
#include "app_origin.hpp"
#include "asset_scheme.hpp"
#include "bridge_script.hpp"

namespace vantorr::app {
namespace {

// A page that takes its web process down at once on every load would
// otherwise reload forever; after this many crashes in a minute the window
// stays blank and the game keeps running and saving behind it.
constexpr int kCrashRecoveriesPerMinute = 5;

struct CrashBudget {
    std::chrono::steady_clock::time_point window_start{};
    int recoveries = 0;

    bool take() {
        const auto now = std::chrono::steady_clock::now();
        if (now - window_start > std::chrono::minutes(1)) {
            window_start = now;
            recoveries = 0;
        }
        return ++recoveries <= kCrashRecoveriesPerMinute;
    }
};

void configure_settings(WebKitSettings* settings, Rendering rendering) {
    // The console is one page of HTML, CSS and script with local storage.
    // Everything else is switched off so there is less to go wrong and less
    // to attack. (Plugins and Java no longer exist in this WebKit.)
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_html5_local_storage(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_modal_dialogs(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_enable_encrypted_media(settings, FALSE);
    webkit_settings_set_enable_media_capabilities(settings, FALSE);
    webkit_settings_set_enable_webrtc(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
    // Without a real GPU (virtual screens, remote desktops) GPU compositing
    // falls back to a software OpenGL that costs more CPU and some 70 MB more
    // memory than drawing on the CPU; rendering_choice.hpp decides.
    webkit_settings_set_hardware_acceleration_policy(settings, rendering == Rendering::Gpu
                                                                   ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (is_app_uri(webkit_uri_request_get_uri(request))) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
    webkit_permission_request_deny(request);
    return TRUE;
}

// Only the editing and copying entries are kept: the default menu's back,
// reload and "open in new window" would lead away from the console.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit, gpointer) {
    const bool useful = webkit_hit_test_result_context_is_editable(hit) ||
                        webkit_hit_test_result_context_is_selection(hit);
    return useful ? FALSE : TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    webkit_download_cancel(download);
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer budget) {
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (!static_cast<CrashBudget*>(budget)->take()) return;
    load_console(view);
}

WebKitWebContext* create_context(const WebViewStorage& storage) {
    const std::string data = storage.data.string();
    const std::string cache = storage.cache.string();
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
    // One page, no browsing: keep WebKit's memory caches small.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    register_asset_scheme(context);
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
    return context;
}

WebKitUserContentManager* create_content_manager(std::string_view extra_script, CommandHandler commands) {
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    register_command_bridge(manager, std::move(commands));
    const auto add_script = [manager](std::string_view source) {
        const std::string text(source);
        WebKitUserScript* script = webkit_user_script_new(
            text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
            nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    };
    add_script(bridge_script());
    if (!extra_script.empty()) add_script(extra_script);
    return manager;
}

}  // namespace

WebKitWebView* create_console_web_view(const WebViewStorage& storage, std::string_view extra_script,
                                       CommandHandler commands, Rendering rendering) {
    WebKitWebContext* context = create_context(storage);
    WebKitUserContentManager* content = create_content_manager(extra_script, std::move(commands));
    WebKitSettings* settings = webkit_settings_new();
    configure_settings(settings, rendering);
    // The view is what keeps these alive from here on.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, "settings", settings,
                                              nullptr));
    g_object_unref(settings);
    g_object_unref(content);
    g_object_unref(context);

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
    g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
    g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                          new CrashBudget{},
                          [](gpointer budget, GClosure*) { delete static_cast<CrashBudget*>(budget); },
                          GConnectFlags{});
    return view;
}

void load_console(WebKitWebView* view) {
    const std::string uri(kStartUri);
    webkit_web_view_load_uri(view, uri.c_str());
}

}  // namespace vantorr::app
