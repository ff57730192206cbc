/*
 * Decides whether a text is an address on the app's own origin and extracts the asset path it
 * names. Both public functions go through parse_app_uri, which requires the scheme "vantorr" and
 * the host "app" exactly and rejects any port or user info.
 */
#include "app_origin.hpp"

#include <glib.h>

#include <memory>
#include <optional>

#include "app_identity.hpp"

namespace vantorr::app {
namespace {

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriHandle = std::unique_ptr<GUri, UriDeleter>;

std::optional<UriHandle> parse_app_uri(std::string_view text) {
    const std::string owned(text);
    GUri* parsed = g_uri_parse(owned.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (parsed == nullptr) return std::nullopt;
    // Wrapped before the checks so that every rejection below frees the parsed URI.
    UriHandle uri(parsed);
    const char* scheme = g_uri_get_scheme(parsed);
    const char* host = g_uri_get_host(parsed);
    // Relative references and host-less addresses end here.
    if (scheme == nullptr || host == nullptr) return std::nullopt;
    if (std::string_view(scheme) != kAssetScheme || std::string_view(host) != kAssetHost) {
        return std::nullopt;
    }
    // An explicit port or user makes it a different origin.
    if (g_uri_get_port(parsed) != -1 || g_uri_get_userinfo(parsed) != nullptr) return std::nullopt;
    return uri;
}

}  // namespace

bool is_app_uri(std::string_view uri) { return parse_app_uri(uri).has_value(); }

Result<std::string> asset_path_of(std::string_view uri) {
    const auto parsed = parse_app_uri(uri);
    if (!parsed) return fail("Not an address of the Vantorr page: " + std::string(uri));
    std::string path = g_uri_get_path(parsed->get());
    if (path.empty()) path = "/";
    return path;
}

}  // namespace vantorr::app
