/*
 * Checks that the page's own addresses are recognized and turned into asset paths, and that every
 * other address is refused with one fixed text. In the first test, asset_path_of keeps only the
 * path: query and fragment are dropped, dot segments are resolved, percent escapes are decoded and
 * an upper-case scheme is still accepted. is_app_uri must agree on each of these addresses. The
 * second test expects both functions to refuse other schemes, hosts, ports, user parts and
 * malformed text.
 */
#include <gtest/gtest.h>

#include "app_origin.hpp"

namespace vantorr::app {
namespace {

TEST(AppOrigin, NamesTheAssetPathOfOwnAddresses) {
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"vantorr://app/index.html", "/index.html"},
        {"vantorr://app/", "/"},
        {"vantorr://app", "/"},
        {"vantorr://app/assets/index-BCfitIjw.js?v=2#top", "/assets/index-BCfitIjw.js"},
        {"vantorr://app/incidents/3", "/incidents/3"},
        {"vantorr://app/assets/../index.html", "/index.html"},
        {"vantorr://app/../../etc/passwd", "/etc/passwd"},
        {"vantorr://app/assets/%69ndex.css", "/assets/index.css"},
        {"VANTORR://app/index.html", "/index.html"},
    };
    // A ".." that would climb above the root stops there, so "/../../etc/passwd" yields
    // "/etc/passwd".
    for (const auto& c : cases) {
        const auto path = asset_path_of(c.uri);
        ASSERT_TRUE(path.ok()) << c.uri << ": " << path.error();
        EXPECT_EQ(path.value(), c.path) << c.uri;
        EXPECT_TRUE(is_app_uri(c.uri)) << c.uri;
    }
}

TEST(AppOrigin, RefusesEveryOtherOrigin) {
    for (const char* uri : {"https://app/index.html", "http://localhost/", "vantorr://evil/index.html",
                            "vantorr://app.evil/", "vantorr://app:8080/", "vantorr://user@app/",
                            "file:///etc/passwd", "about:blank", "data:text/html,<p>x</p>",
                            "javascript:alert(1)", "not a uri", "", "vantorr:index.html"}) {
        EXPECT_FALSE(is_app_uri(uri)) << uri;
        const auto path = asset_path_of(uri);
        ASSERT_FALSE(path.ok()) << uri;
        // The refusal repeats the whole address exactly as it was passed in.
        EXPECT_EQ(path.error(), std::string("Not an address of the Vantorr page: ") + uri);
    }
}

}  // namespace
}  // namespace vantorr::app
