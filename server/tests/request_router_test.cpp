// The answers decided from plain requests, without sockets: which go out
// Brotli-compressed as stored, which as they are. (web_server_test sends the
// same over real HTTP.)

#include "request_router.hpp"

#include <gtest/gtest.h>

#include "brotli_encoding.hpp"

namespace vantorr::web {
namespace {

// The value every request here presents as its session cookie; the AccessPolicy in routes is built
// with the same value, so the cookie that request() adds passes the screen.
const std::string kSecret(64, 'e');
constexpr std::uint16_t kPort = 7430;

// Returns the value of the first header whose name matches exactly, with case counted, or nullopt
// when none does. This lets a check tell an absent header from an empty one.
std::optional<std::string_view> header(const WebAnswer& answer, std::string_view name) {
    for (const auto& field : answer.headers) {
        if (field.name == name) return field.value;
    }
    return std::nullopt;
}

class RequestRouterTest : public ::testing::Test {
protected:
    // Runs only the head screening and returns its refusal's error text, or an empty string when
    // the head passes. A check can then compare the sentence an API endpoint would answer without
    // building the whole answer.
    std::string screened_error(const ReceivedRequest& request) const {
        const auto screened = screen_head(request, routes.policy);
        return screened ? std::string() : screened.refusal().error;
    }

    // A JSON body of just over 200,000 bytes. The JSON check uses it to show that size alone
    // brings no compression: it must come back byte for byte, with no Content-Encoding.
    std::string world = std::string(R"({"servers":[)") + std::string(200'000, ' ') + "]}";
    std::string script = "console.log(1);";
    // The bytes the script's page file holds as its Brotli form. The compressed answer is checked
    // against their address, not only their content.
    std::string stored_script = "<the script, Brotli-compressed>";
    // Routes are built from the policy, an endpoint callback that answers every command with
    // world, an empty third argument, two page files and the Content-Security-Policy value.
    // index.html has no stored Brotli form and the script has one, so each delivery path is
    // covered.
    Routes routes{AccessPolicy{kPort, std::string(64, '7'), kSecret},
                  std::make_unique<ApiEndpoints>(
                      [this](std::string_view, const nlohmann::json&) -> Result<std::string> { return world; }),
                  {},
                  PageFiles{{{"/index.html", "text/html; charset=utf-8", "<html></html>", {}},
                             {"/assets/index-1.js", "text/javascript; charset=utf-8", script, stored_script}},
                            "default-src 'self'"}};

    // Builds a loopback GET that carries the session cookie, and adds Accept-Encoding only when
    // one is given. The cookie is pushed before Accept-Encoding, so on a request made with
    // nullopt, pop_back() removes the cookie; later checks rely on this.
    ReceivedRequest request(std::string path, std::optional<std::string> accept_encoding) const {
        ReceivedRequest request{"GET", std::move(path), {}, {{"Host", "127.0.0.1:7430"}}, 64, {}};
        request.headers.push_back({"Cookie", session_cookie_name(kPort) + "=" + kSecret});
        if (accept_encoding) request.headers.push_back({"Accept-Encoding", *accept_encoding});
        return request;
    }
};

TEST_F(RequestRouterTest, JsonGoesOutAsItIsEvenToABrowserThatAcceptsBrotli) {
    // The first pass sends no Accept-Encoding and the second sends one that lists br. Both must
    // give the identical uncompressed JSON.
    for (const auto& accepted : {std::optional<std::string>(), std::optional<std::string>("gzip, deflate, br")}) {
        const auto answer = answer_request(request("/api/state", accepted), routes);
        EXPECT_EQ(header(answer, "Content-Encoding"), std::nullopt) << accepted.value_or("<none>");
        EXPECT_EQ(header(answer, "Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(body_bytes(answer), world);
    }
}

// A page file goes out compressed only when the browser accepts br. It then carries Vary:
// Accept-Encoding, so caches keep the two forms apart.
TEST_F(RequestRouterTest, PageFilesGoOutAsStored) {
    const auto compressed = answer_request(request("/assets/index-1.js", "gzip, deflate, br"), routes);
    EXPECT_EQ(header(compressed, "Content-Encoding"), "br");
    EXPECT_EQ(header(compressed, "Vary"), "Accept-Encoding");
    // Compares data() pointers: the answer's body must view the stored_script buffer itself, so a
    // copy with equal bytes would fail.
    EXPECT_EQ(body_bytes(compressed).data(), stored_script.data()) << "the stored bytes, not a copy";
    // No header, gzip alone, and br with q=0 all count as not accepting Brotli, so each gets the
    // plain script text.
    for (const auto& refused : {std::optional<std::string>(), std::optional<std::string>("gzip"),
                                std::optional<std::string>("br;q=0")}) {
        const auto plain = answer_request(request("/assets/index-1.js", refused), routes);
        EXPECT_EQ(header(plain, "Content-Encoding"), std::nullopt) << refused.value_or("<none>");
        EXPECT_EQ(body_bytes(plain), script);
    }
    // The route "/rack/WEB-01" is answered with index.html's body. Since that file has no stored
    // Brotli form, accepting br changes nothing, and the page's Content-Security-Policy still goes
    // with it.
    const auto route = answer_request(request("/rack/WEB-01", "br"), routes);
    EXPECT_EQ(body_bytes(route), "<html></html>") << "a file stored without Brotli goes out as it is";
    EXPECT_EQ(header(route, "Content-Security-Policy"), "default-src 'self'");
}

TEST_F(RequestRouterTest, AHeadRefusalClosesTheConnection) {
    auto no_cookie = request("/api/state", std::nullopt);
    // Drops the cookie: with no Accept-Encoding given, the cookie is the last header that
    // request() pushed.
    no_cookie.headers.pop_back();
    const auto screened = screen_head(no_cookie, routes.policy);
    ASSERT_FALSE(screened);
    // The refusal answer is marked to close the connection, because after a failed head the
    // request body was never read and must not be taken for the next request.
    const auto refused = refusal_answer(screened.refusal(), no_cookie);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(body_bytes(refused), error_body(screened.refusal().error));
    EXPECT_TRUE(refused.closes_connection) << "its body, if any, was never read";
    // The same request with its cookie passes the screen; Checked::passed() is the success value
    // it is compared with.
    EXPECT_EQ(screen_head(request("/api/state", std::nullopt), routes.policy), Checked::passed());
    // shows_session is true for a request that carries the matching cookie and false for the same
    // request without it.
    EXPECT_TRUE(shows_session(request("/", std::nullopt), routes.policy));
    EXPECT_FALSE(shows_session(no_cookie, routes.policy));
}

TEST_F(RequestRouterTest, ABrowserWithoutTheSessionIsToldHowToSignIn) {
    // Builds a request for a path with no session. With no Accept-Encoding, pop_back removes the
    // cookie.
    auto stranger = [this](std::string path) {
        auto without = request(std::move(path), std::nullopt);
        without.headers.pop_back();
        return without;
    };
    const std::string no_session = "No session: open the address vantorr-web printed (with its token) in this browser.";
    // Both the page root and a script asset give an HTML refusal rather than JSON, so a browser
    // that opens either address shows the sign-in sentence.
    for (const auto& path : {"/", "/assets/index-1.js"}) {
        const auto screened = screen_head(stranger(path), routes.policy);
        ASSERT_FALSE(screened) << path;
        const auto refused = refusal_answer(screened.refusal(), stranger(path));
        EXPECT_EQ(refused.status, 401) << path;
        EXPECT_EQ(header(refused, "Content-Type"), "text/html; charset=utf-8") << path;
        EXPECT_NE(body_bytes(refused).find("<p>" + no_session + "</p>"), std::string_view::npos) << path;
        // Kept under 256 bytes, so the refusal costs almost nothing to send before the connection
        // closes.
        EXPECT_LT(body_bytes(refused).size(), 256u) << "short: nothing for a slow reader to hold";
        EXPECT_TRUE(refused.closes_connection) << path;
    }
    // An API path gets the same sentence as its error text, so the HTML pages and the JSON
    // endpoints speak with one voice.
    EXPECT_EQ(screened_error(stranger("/api/state")), no_session) << "the same line the endpoints answer";
}

TEST(BrotliEncoding, ReadsAcceptEncodingLikeABrowserWritesIt) {
    struct Case {
        std::optional<std::string_view> header;
        bool accepts;
    };
    // The coding name is matched without regard to case ("BR") but must be exact ("brotli" is
    // refused). Any form of q=0 refuses, a lone "*" does not count, and spaces around ';' or a
    // trailing empty item are tolerated.
    const Case cases[] = {
        {std::nullopt, false},         {"", false},           {"gzip, deflate", false}, {"gzip, deflate, br", true},
        {"BR", true},                  {"br;q=0", false},     {"br; q=0.000", false},   {"br;q=0.5", true},
        {"gzip, br ; q=1, *", true},   {"brotli", false},     {"*", false},             {"zstd, br,", true},
    };
    // value_or labels the absent-header case in the failure output, since an empty header is a
    // separate case.
    for (const auto& c : cases) EXPECT_EQ(accepts_brotli(c.header), c.accepts) << c.header.value_or("<none>");
}

}  // namespace
}  // namespace vantorr::web
