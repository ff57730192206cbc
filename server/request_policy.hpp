#pragma once
// Who may talk to vantorr-web, decided from plain request facts before any
// body is read and before anything reaches the runtime. Pure functions: no
// sockets, no clock, no randomness. Every check is ok when the request
// passed it, and otherwise carries its refusal (checked.hpp).
//
// The threats, in the order the checks meet them: a web page elsewhere that
// rebinds its DNS name to 127.0.0.1 (the Host check), a page on another
// origin posting actions (the Origin and Content-Type checks), another user
// of this computer reaching the loopback port (the session cookie, handed out
// only for the launch token the program printed), and a client that tries to
// make the server buffer without bound (the body framing checks).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checked.hpp"

namespace vantorr::web {

// The largest request body accepted. Actions and queries are a few hundred
// bytes; this leaves room for long queries and nothing more.
inline constexpr std::size_t kMaxRequestBodyBytes = 64 * 1024;

// Where the console page posts its usage batches when the server collects
// them (--collect-analytics). The page sends them as text/plain, the one body
// type its beacons can carry; like every /api/ request they need the session
// cookie (same-origin requests and beacons carry it).
inline constexpr std::string_view kCollectPath = "/api/collect";

// The secrets and address of one running server.
struct AccessPolicy {
    std::uint16_t port = 0;
    std::string launch_token;    // printed in the address; exchanged for the cookie
    std::string session_secret;  // the session cookie's value
};

// What the checks look at, taken from the request line and headers. An
// absent header is nullopt; an empty one is an empty text.
struct RequestFacts {
    std::string_view method{};
    std::string_view path{};  // without the query
    std::optional<std::string_view> host{};
    std::optional<std::string_view> origin{};
    std::optional<std::string_view> content_type{};
    std::optional<std::string_view> content_length{};
    std::optional<std::string_view> transfer_encoding{};
    std::optional<std::string_view> content_encoding{};
    std::string_view cookie{};  // every Cookie header, joined with "; "
    bool carries_token = false;  // the query has a "token" parameter
};

// True for the paths of the three endpoints' namespace, "/api/...".
bool is_api_path(std::string_view path);

// The Host header must name a loopback address of this computer with the
// server's port: "127.0.0.1:P", "[::1]:P" or "localhost:P" (any letter case).
Checked check_host(std::optional<std::string_view> host, std::uint16_t port);

// An Origin header, when present, must be this server's own: "http://"
// followed by the request's (already checked) Host.
Checked check_origin(std::optional<std::string_view> origin, std::string_view host);

// A POST body must be declared as JSON: media type application/json, with or
// without parameters.
Checked check_content_type(std::optional<std::string_view> content_type);

// A usage batch posted to kCollectPath must be declared as text/plain, with
// or without parameters.
Checked check_batch_content_type(std::optional<std::string_view> content_type);

// A body must come with a Content-Length of at most kMaxRequestBodyBytes,
// unencoded and unchunked, so the server knows its size before reading it.
Checked check_body_framing(const RequestFacts& request);

// Every request must carry the session cookie with the right secret, but the
// launch address ("/" with a token, which signs the browser in): a stranger
// gets nothing to read slowly, or to hold.
Checked check_session(std::string_view cookie_header, const AccessPolicy& policy);

// Every check that applies to the request, in order; the first refusal wins.
Checked screen_request(const RequestFacts& request, const AccessPolicy& policy);

// What a page load does with a "token" in its address.
enum class PageEntry {
    Serve,       // no token: serve the page (the request showed the session)
    SignIn,      // this launch's token, or any token with a valid cookie: set the cookie, redirect to "/"
    WrongToken,  // a token that is not this launch's and no valid cookie: refuse
};
PageEntry page_entry(std::optional<std::string_view> token, std::string_view cookie_header,
                     const AccessPolicy& policy);

// The session cookie: its name (one per port, because browsers share cookies
// between the ports of one host) and the Set-Cookie value that installs it.
std::string session_cookie_name(std::uint16_t port);
std::string session_cookie(const AccessPolicy& policy);

// Every value of the cookie `name` in a Cookie header ("a=1; b=2"), in order.
// A name can come more than once: a page on another port of this host may set
// a cookie of the same name with a narrower path, which the browser sends first.
std::vector<std::string_view> cookie_values(std::string_view cookie_header, std::string_view name);

// Compares two secrets in time that depends only on their lengths.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace vantorr::web
