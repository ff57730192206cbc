/*
 * Checks the built-in console page against its own index.html. The helpers pull the module-script
 * and style-sheet paths out of the served index.html with regexes. The asset tests then require
 * asset_paths to list exactly those two plus index.html, each file to carry its content type, and
 * every other path to fall back to index.html. The policy tests hash the served module script with
 * GLib and require the exported hash and both policy texts to contain it. The exact browser text
 * expects a page built without an analytics endpoint.
 */
#include "assets.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <string_view>

namespace vantorr {
namespace {

// The SHA-256 digest of `data` in base64, the form a content-security policy
// names a script by. GLib computes it, independently of the page build that
// wrote the policy's hash.
std::string sha256_base64(std::string_view data) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(data.data()), static_cast<gssize>(data.size()));
    guint8 digest[32];
    // g_checksum_get_digest needs length to start at the buffer's size, and it is set to the bytes
    // written, which is 32 for SHA-256.
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    // The base64 text is GLib-allocated, so it is copied into a std::string before g_free releases
    // it.
    gchar* encoded = g_base64_encode(digest, length);
    std::string text(encoded);
    g_free(encoded);
    return text;
}

// The module script's path as index.html names it, which is how a browser finds it.
std::string module_script_path() {
    const auto index = find_asset("/index.html").body;
    std::smatch match;
    // Only a script tag whose type="module" comes before src matches, and the hash part of the
    // name may hold only word characters and hyphens.
    const std::regex script(R"re(<script type="module"[^>]* src="(/assets/index-[\w-]+\.js)")re");
    // Empty when no tag matches, which the content test turns into an assertion failure.
    return std::regex_search(index, match, script) ? match[1].str() : std::string();
}

std::string style_sheet_path() {
    const auto index = find_asset("/index.html").body;
    std::smatch match;
    const std::regex sheet(R"re(<link rel="stylesheet"[^>]* href="(/assets/index-[\w-]+\.css)")re");
    return std::regex_search(index, match, sheet) ? match[1].str() : std::string();
}

// Checks the GLib helper against fixed vectors before the policy tests rely on it.
TEST(Sha256, MatchesPublishedVectors) {
    EXPECT_EQ(sha256_base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(sha256_base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
    // Two blocks of input: the padding spills into a second block.
    EXPECT_EQ(sha256_base64(std::string(64, 'a')), "/+BU/nrgy23GXDr5th1SCfQ5hR20PQulmXM33xVGaOs=");
}

TEST(Assets, ServesExactlyTheThreeBuiltFilesReferencedByIndexHtml) {
    const auto js = module_script_path();
    const auto css = style_sheet_path();
    ASSERT_FALSE(js.empty()) << "index.html names no module script";
    ASSERT_FALSE(css.empty()) << "index.html names no style sheet";
    const std::vector<std::string> expected = {"/index.html", js, css};
    auto paths = asset_paths();
    // The count is checked first so that an extra embedded file fails even when the three named
    // ones are present. The front check holds index.html to first place, and the sort then removes
    // the order of the other two.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths.front(), "/index.html");
    std::sort(paths.begin(), paths.end());
    auto sorted_expected = expected;
    std::sort(sorted_expected.begin(), sorted_expected.end());
    EXPECT_EQ(paths, sorted_expected);
}

TEST(Assets, GivesEachFileItsContentType) {
    struct Case {
        std::string path;
        std::string content_type;
        std::string starts_with;
    };
    // The script and sheet cases check no prefix, because an empty starts_with makes the substr
    // comparison trivially equal.
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8", "<!doctype html>"},
        {module_script_path(), "text/javascript; charset=utf-8", ""},
        {style_sheet_path(), "text/css; charset=utf-8", ""},
    };
    for (const auto& c : cases) {
        const auto asset = find_asset(c.path);
        EXPECT_EQ(asset.content_type, c.content_type) << c.path;
        EXPECT_FALSE(asset.body.empty()) << c.path;
        EXPECT_EQ(asset.body.substr(0, c.starts_with.size()), c.starts_with) << c.path;
    }
    // Different bodies rule out both hashed paths resolving to the same file.
    EXPECT_NE(find_asset(module_script_path()).body, find_asset(style_sheet_path()).body);
}

TEST(Assets, AnswersEveryOtherPathWithIndexHtml) {
    const auto index = find_asset("/index.html");
    // Covers the bare root, an empty path, client routes, names that were never built or are
    // wrongly cased, a query on index.html and a path climbing out with "..". Each must give
    // index.html's body and type.
    for (const std::string path : {"/", "", "/reports/7", "/favicon.ico", "/assets/index-missing.js", "/index.html?x=1",
                                   "/INDEX.HTML", "/../etc/passwd"}) {
        const auto asset = find_asset(path);
        EXPECT_EQ(asset.body, index.body) << "path " << path;
        EXPECT_EQ(asset.content_type, "text/html; charset=utf-8") << "path " << path;
    }
}

// A query or fragment after a real file's path must still select that file rather than the
// index.html fallback.
TEST(Assets, IgnoresTheQueryAndFragmentOfAFilePath) {
    const auto js = module_script_path();
    EXPECT_EQ(find_asset(js + "?v=2").content_type, "text/javascript; charset=utf-8");
    EXPECT_EQ(find_asset(js + "#top").body, find_asset(js).body);
}

TEST(ContentSecurityPolicy, HashesTheServedModuleScript) {
    // The hash is taken over the decompressed bytes as served, since those are the bytes the
    // browser hashes against the policy.
    const auto served = find_asset(module_script_path()).body;
    const auto hash = sha256_base64(served);
    EXPECT_EQ(module_script_sha256(), hash);
    // The hash must come straight after script-src 'self' in the shell policy.
    EXPECT_NE(shell_content_security_policy().find("script-src 'self' 'sha256-" + hash + "'"), std::string::npos);
}

TEST(ContentSecurityPolicy, ShellAndBrowserTextsAreExact) {
    // Both policies carry the same hash. They differ only in img-src, where the shell adds asset:,
    // and in connect-src.
    const std::string hash(module_script_sha256());
    EXPECT_EQ(shell_content_security_policy(),
              "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
              "img-src 'self' asset: data:; "
              "connect-src ipc: http://ipc.localhost; script-src 'self' 'sha256-" + hash + "'");
    // Built without an analytics endpoint, the browser page may talk to its own origin only.
    EXPECT_EQ(browser_content_security_policy(),
              "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
              "img-src 'self' data:; "
              "connect-src 'self'; script-src 'self' 'sha256-" + hash + "'");
}

}  // namespace
}  // namespace vantorr
