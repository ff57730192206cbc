/*
 * Decides from a request's facts, the server's port and its secrets whether to answer the request
 * or refuse it, and with which status. screen_request runs its checks in a fixed order and stops
 * at the first refusal: Host, method, body framing, the launch address, Origin on API paths, the
 * session, then the POST media type. page_entry decides what a launch token is worth. The cookie
 * helpers and constant_time_equal serve both.
 */
#include "request_policy.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace vantorr::web {
namespace {

constexpr std::string_view kSignInHint = "open the address vantorr-web printed (with its token) in this browser.";

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<std::uint64_t> parse_decimal(std::string_view text) {
    // Only plain ASCII digits pass, so signs, blanks and "0x" are refused. from_chars then refuses
    // values past 2^64 - 1 as out of range.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct HostAndPort {
    std::string_view name;
    std::optional<std::string_view> port;
};

// "name", "name:port", "[v6]" or "[v6]:port"; nullopt when malformed.
std::optional<HostAndPort> split_host(std::string_view host) {
    // The bracketed form splits at the closing bracket: "[::1]:8080" gives name "::1" and port
    // "8080", and "[::1]" gives no port. Anything after the bracket other than a colon is
    // malformed.
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        const auto rest = host.substr(close + 1);
        if (rest.empty()) return HostAndPort{host.substr(1, close - 1), std::nullopt};
        if (!rest.starts_with(':')) return std::nullopt;
        return HostAndPort{host.substr(1, close - 1), rest.substr(1)};
    }
    // Without brackets the first colon splits: "localhost:8080" gives "localhost" and "8080". A
    // bare "::1" gives an empty name, which is then refused as not loopback.
    const auto colon = host.find(':');
    if (colon == std::string_view::npos) return HostAndPort{host, std::nullopt};
    return HostAndPort{host.substr(0, colon), host.substr(colon + 1)};
}

bool is_loopback_name(std::string_view name) {
    constexpr std::array<std::string_view, 3> kLoopbackNames{"127.0.0.1", "::1", "localhost"};
    return std::any_of(kLoopbackNames.begin(), kLoopbackNames.end(),
                       [&](std::string_view loopback) { return equals_ignoring_case(name, loopback); });
}

// Without a port the Host names port 80, the default of http.
bool names_port(std::optional<std::string_view> port_text, std::uint16_t port) {
    if (!port_text) return port == 80;
    // A port that is present but empty or not numeric fails parse_decimal, so "localhost:" is
    // refused.
    const auto value = parse_decimal(*port_text);
    return value && *value == port;
}

Checked refuse(int status, std::string error) { return Refusal{status, std::move(error)}; }

// The media type is what comes before any parameters ("; charset=...").
bool has_media_type(std::optional<std::string_view> content_type, std::string_view wanted) {
    if (!content_type) return false;
    // "Application/JSON ; charset=utf-8" keeps "Application/JSON " before the semicolon, trims it
    // and matches ignoring case.
    return equals_ignoring_case(trim(content_type->substr(0, content_type->find(';'))), wanted);
}

}  // namespace

bool is_api_path(std::string_view path) { return path.starts_with("/api/") || path == "/api"; }

Checked check_host(std::optional<std::string_view> host, std::uint16_t port) {
    if (!host) return refuse(400, "Missing Host header.");
    // A Host that is malformed, not loopback or on the wrong port gets the same 403 text.
    const auto parts = split_host(trim(*host));
    if (!parts || !is_loopback_name(parts->name) || !names_port(parts->port, port)) {
        return refuse(403, "Refused: the Host header must name this computer's loopback address and port " +
                               std::to_string(port) + ".");
    }
    return Checked::passed();
}

Checked check_origin(std::optional<std::string_view> origin, std::string_view host) {
    // Only an Origin that is present must match.
    if (!origin) return Checked::passed();
    const std::string own = "http://" + std::string(trim(host));
    if (!equals_ignoring_case(trim(*origin), own)) return refuse(403, "Refused: cross-origin request.");
    return Checked::passed();
}

Checked check_content_type(std::optional<std::string_view> content_type) {
    if (has_media_type(content_type, "application/json")) return Checked::passed();
    return refuse(415, "Requests must be sent with Content-Type: application/json.");
}

Checked check_batch_content_type(std::optional<std::string_view> content_type) {
    if (has_media_type(content_type, "text/plain")) return Checked::passed();
    return refuse(415, "Usage batches must be sent with Content-Type: text/plain;charset=UTF-8.");
}

Checked check_body_framing(const RequestFacts& request) {
    // The size of a chunked body is known only once all of it has arrived,
    // and a compressed one's only once it is expanded: both are refused
    // before they are read.
    if (request.transfer_encoding) return refuse(411, "Request bodies must be sent with a Content-Length, not chunked.");
    // Only "identity", in any case and with blanks around it, passes; an empty value is refused.
    if (request.content_encoding && !equals_ignoring_case(trim(*request.content_encoding), "identity")) {
        return refuse(415, "Compressed request bodies are not accepted.");
    }
    // Without a Content-Length a GET or HEAD passes, but a POST does not.
    if (!request.content_length) {
        if (request.method == "POST") return refuse(411, "A request body needs a Content-Length header.");
        return Checked::passed();
    }
    const auto length = parse_decimal(trim(*request.content_length));
    if (!length) return refuse(400, "Invalid Content-Length header.");
    // The declared length is refused before any body is read. append_body holds the bytes that
    // actually arrive to the same limit.
    if (*length > kMaxRequestBodyBytes) {
        return refuse(413, "Request body too large: the limit is " + std::to_string(kMaxRequestBodyBytes) + " bytes.");
    }
    return Checked::passed();
}

Checked check_session(std::string_view cookie_header, const AccessPolicy& policy) {
    // Every cookie under this port's name is collected, and any one that matches the secret is
    // enough.
    const auto values = cookie_values(cookie_header, session_cookie_name(policy.port));
    if (values.empty()) return refuse(401, "No session: " + std::string(kSignInHint));
    // Every candidate is compared in full, so the time taken says nothing
    // about which one came close.
    bool accepted = false;
    for (const auto value : values) accepted |= constant_time_equal(value, policy.session_secret);
    if (!accepted) return refuse(401, "Session not recognised: " + std::string(kSignInHint));
    return Checked::passed();
}

Checked screen_request(const RequestFacts& request, const AccessPolicy& policy) {
    // Host comes first, so a request naming another host is refused before its method, body or
    // cookies are looked at.
    if (auto host = check_host(request.host, policy.port); !host) return host;
    const bool api = is_api_path(request.path);
    const bool allowed_method =
        request.method == "GET" || request.method == "HEAD" || (request.method == "POST" && api);
    if (!allowed_method) return refuse(405, "Method not allowed.");
    if (auto framing = check_body_framing(request); !framing) return framing;
    // The launch address: the page entry decides what its token is worth.
    if (request.path == "/" && request.carries_token) return Checked::passed();
    if (api) {
        // The dereference is sound because check_host has already refused a missing Host.
        if (auto origin = check_origin(request.origin, *request.host); !origin) return origin;
    }
    if (auto session = check_session(request.cookie, policy); !session) return session;
    if (!api) return Checked::passed();
    // A GET or HEAD on an API path needs only the session. For a POST, the usage batch path takes
    // text/plain and every other path takes JSON.
    if (request.method != "POST") return Checked::passed();
    if (request.path == kCollectPath) return check_batch_content_type(request.content_type);
    return check_content_type(request.content_type);
}

PageEntry page_entry(std::optional<std::string_view> token, std::string_view cookie_header,
                     const AccessPolicy& policy) {
    if (!token) return PageEntry::Serve;
    // A browser that already holds the session only needs the address cleaned,
    // even when it reopened the link of an earlier launch.
    const bool token_matches = constant_time_equal(*token, policy.launch_token);
    // Both checks are always made, so a browser holding the session gets SignIn even with a stale
    // or wrong token.
    const bool has_session = check_session(cookie_header, policy).ok();
    return (token_matches || has_session) ? PageEntry::SignIn : PageEntry::WrongToken;
}

// The port is part of the name because browsers do not separate cookies by port, so servers on
// different ports of one host would otherwise share one cookie.
std::string session_cookie_name(std::uint16_t port) { return "vantorr_session_" + std::to_string(port); }

std::string session_cookie(const AccessPolicy& policy) {
    // No Max-Age: the session ends with the browser; the printed address
    // signs in again.
    return session_cookie_name(policy.port) + "=" + policy.session_secret + "; Path=/; HttpOnly; SameSite=Strict";
}

std::vector<std::string_view> cookie_values(std::string_view cookie_header, std::string_view name) {
    std::vector<std::string_view> values;
    // Splits on ';' and trims each pair: "a=1; vantorr_session_8080 = x ;junk" gives ["x"] for
    // that name. Pairs without '=' are skipped, and names match exactly, case included.
    while (!cookie_header.empty()) {
        const auto end = cookie_header.find(';');
        const auto pair = trim(cookie_header.substr(0, end));
        cookie_header = end == std::string_view::npos ? std::string_view{} : cookie_header.substr(end + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        if (trim(pair.substr(0, equals)) == name) values.push_back(trim(pair.substr(equals + 1)));
    }
    return values;
}

bool constant_time_equal(std::string_view a, std::string_view b) {
    // The secrets have a fixed, public length; only their bytes must not leak.
    if (a.size() != b.size()) return false;
    // Differences are ORed into one byte, so the loop never branches on the data and always runs
    // to the end.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference = static_cast<unsigned char>(difference | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
    }
    return difference == 0;
}

}  // namespace vantorr::web
