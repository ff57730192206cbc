/*
 * Answers every request on the "vantorr" scheme from the built-in assets. serve maps the address
 * to an asset path and fails foreign addresses with a not-found error. Otherwise it answers 200
 * with the asset's body streamed from memory, its content type and nosniff, and adds the shell's
 * content-security policy to HTML documents. register_asset_scheme installs serve on a web context
 * and marks the scheme secure and CORS-enabled.
 */
#include "asset_scheme.hpp"

#include <string>
#include <string_view>

#include "app_identity.hpp"
#include "app_origin.hpp"
#include "assets.hpp"

namespace vantorr::app {
namespace {

// A prefix test, so "text/html; charset=utf-8" also counts as HTML.
bool is_html(std::string_view content_type) { return content_type.starts_with("text/html"); }

void fail_request(WebKitURISchemeRequest* request, const std::string& text) {
    // The page sees the failure text from asset_path_of as the error message.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const auto path = asset_path_of(webkit_uri_scheme_request_get_uri(request));
    if (!path) {
        fail_request(request, path.error());
        return;
    }
    const auto asset = find_asset(path.value());
    const std::string_view body = asset.body;
    const std::string content_type(asset.content_type);

    // g_bytes_new copies the body, so the stream does not depend on where the asset lives.
    GBytes* bytes = g_bytes_new(body.data(), body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    if (is_html(content_type)) {
        const std::string policy(shell_content_security_policy());
        soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
    }
    // The response takes ownership of the headers.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // Finishing the request is what keeps the response alive, so the local references can be
    // dropped here.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
    const std::string scheme(kAssetScheme);
    // No user data or destroy function: serve needs no state.
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace vantorr::app
