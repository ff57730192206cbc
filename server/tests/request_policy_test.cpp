/*
 * Checks the request policy, which decides whether a request to the local server is let through
 * and, if not, with which refusal. Each check is first tested alone on its own piece of the
 * request: Host, Origin, Content-Type, body framing and session cookie. screen_request then runs
 * them together on variations of one good POST. The remaining tests cover exchanging the launch
 * token at the page address, the session cookie's form, cookie parsing and the comparison of
 * texts. Refusals are compared by status through status_of and, where it matters, by their exact
 * text.
 */
#include "request_policy.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorr::web {
namespace {

// The cookie secret and launch token are distinct texts of the same length, so a test can tell one
// from the other. The session cookie's name carries the port, 7430.
const std::string kSecret(64, 'a');
const std::string kToken(64, 'b');
const AccessPolicy kPolicy{7430, kToken, kSecret};
const std::string kCookie = "vantorr_session_7430=" + kSecret;

// nullopt: the check passed.
std::optional<int> status_of(const Checked& checked) {
    if (checked) return std::nullopt;
    return checked.refusal().status;
}

struct HostCase {
    const char* why;
    std::optional<std::string_view> host;
    std::optional<int> status;
};

TEST(CheckHost, AcceptsOnlyLoopbackNamesWithThisPort) {
    const HostCase cases[] = {
        {"IPv4 loopback", "127.0.0.1:7430", std::nullopt},
        {"IPv6 loopback", "[::1]:7430", std::nullopt},
        {"localhost in any case", "LocalHost:7430", std::nullopt},
        {"missing header", std::nullopt, 400},
        {"empty header", "", 403},
        {"another port", "127.0.0.1:7431", 403},
        {"no port means 80", "127.0.0.1", 403},
        {"a rebound public name", "attacker.example:7430", 403},
        {"a name that merely starts like loopback", "127.0.0.1.nip.io:7430", 403},
        {"another loopback address", "127.0.0.2:7430", 403},
        {"unclosed IPv6 bracket", "[::1:7430", 403},
        {"port with junk", "localhost:7430x", 403},
        {"empty port", "localhost:", 403},
        {"a user part", "user@127.0.0.1:7430", 403},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status_of(check_host(c.host, 7430)), c.status) << c.why;
    }
    EXPECT_EQ(check_host("localhost", 80), Checked::passed()) << "port 80 may be left out";
    EXPECT_EQ(check_host("evil.example:7430", 7430).refusal().error,
              "Refused: the Host header must name this computer's loopback address and port 7430.");
}

struct OriginCase {
    const char* why;
    std::optional<std::string_view> origin;
    bool accepted;
};

TEST(CheckOrigin, AcceptsNoOriginOrExactlyOurOwn) {
    const OriginCase cases[] = {
        {"no Origin (not a browser, or a same-origin GET)", std::nullopt, true},
        {"our own origin", "http://127.0.0.1:7430", true},
        {"another port of this host", "http://127.0.0.1:9999", false},
        {"our port under another loopback name", "http://localhost:7430", false},
        {"https is another origin", "https://127.0.0.1:7430", false},
        {"opaque origin", "null", false},
        {"a suffix trick", "http://127.0.0.1:7430.attacker.example", false},
        {"a public site", "http://attacker.example", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        const auto checked = check_origin(c.origin, "127.0.0.1:7430");
        EXPECT_EQ(checked.ok(), c.accepted) << c.why;
        if (!checked) {
            EXPECT_EQ(checked.refusal(), (Refusal{403, "Refused: cross-origin request."})) << c.why;
        }
    }
}

// The media type is compared in any letter case, and whatever follows a semicolon is ignored. The
// type must still match whole, so application/json-seq and application/jsonp get 415. A missing
// header gets its own message.
TEST(CheckContentType, AcceptsJsonWithOrWithoutParameters) {
    EXPECT_EQ(check_content_type("application/json"), Checked::passed());
    EXPECT_EQ(check_content_type("Application/JSON; charset=utf-8"), Checked::passed());
    // The types a page elsewhere can post without a preflight, and near misses.
    for (const auto* refused : {"text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x",
                                "application/json-seq", "", "application/jsonp"}) {
        EXPECT_EQ(status_of(check_content_type(refused)), 415) << refused;
    }
    EXPECT_EQ(check_content_type(std::nullopt).refusal().error, "Requests must be sent with Content-Type: application/json.");
}

// Usage batches take text/plain instead, with the same whole-type matching, so application/json is
// refused here.
TEST(CheckBatchContentType, AcceptsPlainTextAsTheBeaconSendsIt) {
    EXPECT_EQ(check_batch_content_type("text/plain;charset=UTF-8"), Checked::passed());
    EXPECT_EQ(check_batch_content_type("Text/Plain"), Checked::passed());
    for (const auto* refused : {"application/json", "text/plainx", "text/html", ""}) {
        EXPECT_EQ(status_of(check_batch_content_type(refused)), 415) << refused;
    }
    EXPECT_EQ(check_batch_content_type(std::nullopt).refusal().error,
              "Usage batches must be sent with Content-Type: text/plain;charset=UTF-8.");
}

struct FramingCase {
    const char* why;
    RequestFacts request;
    std::optional<int> status;
};

// The body size is settled from the headers alone. A Content-Length up to 65536 passes, and one
// above gets 413, even on a GET. A length that is negative, has junk or does not fit a number gets
// 400. A POST with no length, chunked included, gets 411, and any Content-Encoding but identity
// gets 415.
TEST(CheckBodyFraming, KnowsTheSizeBeforeReading) {
    const FramingCase cases[] = {
        {"a small body", {.method = "POST", .content_length = "17"}, std::nullopt},
        {"exactly the limit", {.method = "POST", .content_length = "65536"}, std::nullopt},
        {"a GET without a body", {.method = "GET"}, std::nullopt},
        {"one byte over", {.method = "POST", .content_length = "65537"}, 413},
        {"a huge length", {.method = "POST", .content_length = "99999999999999999999999"}, 400},
        {"a GET with a large body", {.method = "GET", .content_length = "1000000"}, 413},
        {"a POST without a length", {.method = "POST"}, 411},
        {"a chunked body", {.method = "POST", .transfer_encoding = "chunked"}, 411},
        {"a compressed body", {.method = "POST", .content_length = "10", .content_encoding = "gzip"}, 415},
        {"identity encoding is no encoding", {.method = "POST", .content_length = "10", .content_encoding = "identity"},
         std::nullopt},
        {"a negative length", {.method = "POST", .content_length = "-1"}, 400},
        {"a length with junk", {.method = "POST", .content_length = "12abc"}, 400},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(status_of(check_body_framing(c.request)), c.status) << c.why;
    }
}

struct SessionCase {
    const char* why;
    std::string cookie;
    std::optional<std::string> error;
};

// The cookie named for this port passes if any of its values equals the secret in full, so an
// earlier value of the same name does not block it. With no cookie of that name the refusal is the
// no-session text, otherwise the not-recognised text, both with 401.
TEST(CheckSession, NeedsThisPortsCookieWithTheSecret) {
    const std::string no_session = "No session: open the address vantorr-web printed (with its token) in this browser.";
    const std::string not_recognised =
        "Session not recognised: open the address vantorr-web printed (with its token) in this browser.";
    const SessionCase cases[] = {
        {"the cookie alone", kCookie, std::nullopt},
        {"among other cookies", "theme=dark; " + kCookie + "; lang=en", std::nullopt},
        {"after a same-named cookie planted by another port", "vantorr_session_7430=planted; " + kCookie,
         std::nullopt},
        {"no cookies", "", no_session},
        {"only another port's session", "vantorr_session_7431=" + kSecret, no_session},
        {"a wrong secret", "vantorr_session_7430=" + std::string(64, 'c'), not_recognised},
        {"a prefix of the secret", "vantorr_session_7430=" + kSecret.substr(0, 63), not_recognised},
        {"the launch token instead", "vantorr_session_7430=" + kToken, not_recognised},
        {"an empty value", "vantorr_session_7430=", not_recognised},
    };
    for (const auto& c : cases) {
        const auto checked = check_session(c.cookie, kPolicy);
        if (!c.error) {
            EXPECT_EQ(checked, Checked::passed()) << c.why;
        } else {
            EXPECT_EQ(checked, Checked(Refusal{401, *c.error})) << c.why;
        }
    }
}

// A POST to /api/action that passes every check; each screen case changes only the fields it is
// about.
RequestFacts good_post() {
    return RequestFacts{.method = "POST",
                        .path = "/api/action",
                        .host = "127.0.0.1:7430",
                        .origin = "http://127.0.0.1:7430",
                        .content_type = "application/json",
                        .content_length = "16",
                        .cookie = kCookie};
}

struct ScreenCase {
    const char* why;
    RequestFacts request;
    std::optional<int> status;
};

// with copies good_post and applies one change, so each row differs from a passing request only in
// the fields named.
TEST(ScreenRequest, AppliesTheChecksInOrder) {
    auto with = [](auto change) {
        RequestFacts request = good_post();
        change(request);
        return request;
    };
    const ScreenCase cases[] = {
        {"the page's own action", good_post(), std::nullopt},
        {"the page's own refresh", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/api/state"; r.origin.reset(); r.content_type.reset(); r.content_length.reset();
         }),
         std::nullopt},
        {"the page with the session", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/"; r.content_length.reset();
         }),
         std::nullopt},
        // A stranger gets nothing to read or hold but the launch address.
        {"the page without the session", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/"; r.cookie = ""; r.content_length.reset();
         }),
         401},
        {"a page asset without the session", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/assets/index-1.js"; r.cookie = ""; r.content_length.reset();
         }),
         401},
        {"the launch address: its token decides", with([](RequestFacts& r) {
             // A GET of / with no cookie passes only when the token flag is set; the same flag on
             // an asset path still gets 401.
             r.method = "GET"; r.path = "/"; r.cookie = ""; r.content_length.reset(); r.carries_token = true;
         }),
         std::nullopt},
        {"a token on any other address is no launch address", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/assets/index-1.js"; r.cookie = ""; r.content_length.reset();
             r.carries_token = true;
         }),
         401},
        {"a foreign Host is refused before anything else", with([](RequestFacts& r) {
             // This row also lacks the cookie and has the wrong content type, yet the status is
             // the Host's 403. So the Host check comes before the session and content-type checks.
             r.host = "attacker.example:7430"; r.cookie = ""; r.content_type = "text/plain";
         }),
         403},
        {"a foreign Origin", with([](RequestFacts& r) { r.origin = "http://attacker.example"; }), 403},
        {"a foreign Origin on a GET of the state", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/api/state"; r.origin = "http://127.0.0.1:9999"; r.content_length.reset();
         }),
         403},
        {"no cookie", with([](RequestFacts& r) { r.cookie = ""; }), 401},
        {"no cookie on the refresh", with([](RequestFacts& r) {
             r.method = "GET"; r.path = "/api/state"; r.cookie = ""; r.content_length.reset();
         }),
         401},
        {"a form post", with([](RequestFacts& r) { r.content_type = "application/x-www-form-urlencoded"; }), 415},
        {"an oversized body", with([](RequestFacts& r) { r.content_length = "70000"; }), 413},
        {"a POST outside /api/", with([](RequestFacts& r) { r.path = "/"; }), 405},
        {"a preflight", with([](RequestFacts& r) { r.method = "OPTIONS"; }), 405},
        {"a PUT", with([](RequestFacts& r) { r.method = "PUT"; }), 405},
        {"an unknown endpoint passes to routing", with([](RequestFacts& r) { r.path = "/api/nothing"; }), std::nullopt},
        // The usage collector: the same checks, but its batches come as text.
        {"a usage batch", with([](RequestFacts& r) { r.path = "/api/collect"; r.content_type = "text/plain;charset=UTF-8"; }),
         std::nullopt},
        {"a usage batch as JSON", with([](RequestFacts& r) { r.path = "/api/collect"; }), 415},
        {"an action as text", with([](RequestFacts& r) { r.content_type = "text/plain;charset=UTF-8"; }), 415},
        {"a usage batch without the cookie", with([](RequestFacts& r) {
             r.path = "/api/collect"; r.content_type = "text/plain"; r.cookie = "";
         }),
         401},
        {"a usage batch from another origin", with([](RequestFacts& r) {
             r.path = "/api/collect"; r.content_type = "text/plain"; r.origin = "http://attacker.example";
         }),
         403},
    };
    // Other methods and POSTs outside /api/ get 405, while an unknown /api/ path passes on to
    // routing. /api/collect wants text/plain where the other POSTs want JSON.
    for (const auto& c : cases) {
        EXPECT_EQ(status_of(screen_request(c.request, kPolicy)), c.status) << c.why;
    }
}

// page_entry takes the address's token and the cookie header. With no token it serves the page,
// and this launch's token signs in. Any other value, empty or the cookie secret included, is
// WrongToken unless the cookie already holds the session, in which case it signs in.
TEST(PageEntry, ExchangesOnlyThisLaunchsToken) {
    EXPECT_EQ(page_entry(std::nullopt, "", kPolicy), PageEntry::Serve);
    EXPECT_EQ(page_entry(kToken, "", kPolicy), PageEntry::SignIn);
    EXPECT_EQ(page_entry(std::string(64, 'c'), "", kPolicy), PageEntry::WrongToken);
    EXPECT_EQ(page_entry("", "", kPolicy), PageEntry::WrongToken);
    EXPECT_EQ(page_entry(kSecret, "", kPolicy), PageEntry::WrongToken) << "the cookie secret is not a token";
    // A signed-in browser reopening an earlier launch's link only gets the address cleaned.
    EXPECT_EQ(page_entry(std::string(64, 'c'), kCookie, kPolicy), PageEntry::SignIn);
}

// The cookie carries the secret under the port's name for every path. HttpOnly keeps it from
// scripts, and SameSite=Strict keeps it off cross-site requests.
TEST(SessionCookie, IsHttpOnlyStrictAndNamedForThePort) {
    EXPECT_EQ(session_cookie(kPolicy), "vantorr_session_7430=" + kSecret + "; Path=/; HttpOnly; SameSite=Strict");
}

// Entries split at semicolons, with spaces around names and values trimmed. Only exact names
// count, so entries without = or with an empty name are skipped. A value keeps any = after the
// first.
TEST(CookieValues, ReadsEveryValueOfOneName) {
    EXPECT_EQ(cookie_values("a=1; b=2; a=3", "a"), (std::vector<std::string_view>{"1", "3"}));
    EXPECT_EQ(cookie_values("  a = 1 ;b=2", "a"), (std::vector<std::string_view>{"1"}));
    EXPECT_EQ(cookie_values("ab=1; flag; =x", "a"), (std::vector<std::string_view>{}));
    EXPECT_EQ(cookie_values("a=x=y", "a"), (std::vector<std::string_view>{"x=y"}));
}

// Texts of different length are unequal, and two empty texts are equal.
TEST(ConstantTimeEqual, ComparesWholeTexts) {
    EXPECT_TRUE(constant_time_equal("abc", "abc"));
    EXPECT_FALSE(constant_time_equal("abc", "abd"));
    EXPECT_FALSE(constant_time_equal("abc", "ab"));
    EXPECT_FALSE(constant_time_equal("", "a"));
    EXPECT_TRUE(constant_time_equal("", ""));
}

}  // namespace
}  // namespace vantorr::web
