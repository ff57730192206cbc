/*
 * Turns one received request into a WebAnswer, in two stages. screen_head runs the head's bounds
 * and then the request policy before any body is read, and refusal_answer turns a refusal into an
 * answer that closes the connection. Once the body has arrived, answer_request routes it: paths
 * outside "/api/" go to the page (a sign-in by token, or a page file), a POST to kCollectPath goes
 * to the usage collector when one is set, and every other request goes to the console's endpoints.
 * All answers the server writes itself share their headers through text_answer and
 * add_safe_headers.
 */
#include "request_router.hpp"

#include <exception>
#include <utility>

#include "brotli_encoding.hpp"

namespace vantorr::web {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
// The server's own answers (JSON data, the no-session line) load nothing,
// run nothing and are never framed.
constexpr const char* kInertPolicy = "default-src 'none'; frame-ancestors 'none'";

// Every answer, whatever it holds.
void add_safe_headers(WebAnswer& answer) {
    // Added after the answer's own headers, so every builder below calls this last, including the
    // redirect and the page files, which do not go through text_answer.
    answer.headers.push_back({"X-Content-Type-Options", "nosniff"});
    answer.headers.push_back({"Referrer-Policy", "no-referrer"});
}

// An answer the server writes itself, never cached.
WebAnswer text_answer(int status, const char* type, std::string body) {
    // Aggregate order is status, headers, body; the caller's type goes first among the headers and
    // the inert policy is fixed for every server-written answer.
    WebAnswer answer{status,
                     {{"Content-Type", type}, {"Cache-Control", "no-store"}, {"Content-Security-Policy", kInertPolicy}},
                     std::move(body)};
    add_safe_headers(answer);
    return answer;
}

WebAnswer json_answer(int status, std::string body) { return text_answer(status, kJsonType, std::move(body)); }

WebAnswer error_answer(int status, std::string_view text) { return json_answer(status, error_body(text)); }

// Replaces four characters with entities and copies every other byte unchanged; for example "a<b &
// c" becomes "a&lt;b &amp; c".
std::string escaped_for_html(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// What a browser without the session shows instead of the console: the
// refusal's own line, and nothing to run.
WebAnswer no_session_page(const Refusal& refusal) {
    // The refusal's text is the only variable part and is escaped before it goes into the
    // paragraph; the status is the refusal's own, so a 401 stays a 401 to the browser.
    return text_answer(refusal.status, "text/html; charset=utf-8",
                       "<!doctype html><html lang=\"en\"><meta charset=\"utf-8\"><title>Vantorr</title><p>" +
                           escaped_for_html(refusal.error) + "</p></html>\n");
}

WebAnswer page_file_answer(const ReceivedRequest& request, const PageFiles& page) {
    // The file is found by the request path alone; the query plays no part.
    const auto& file = page.find(request.path);
    WebAnswer answer{200,
                     {{"Content-Type", file.content_type},
                      {"Content-Security-Policy", page.content_security_policy},
                      {"X-Frame-Options", "DENY"},
                      {"Cache-Control", "no-cache"},
                      {"Vary", "Accept-Encoding"}}};
    // The compressed copy is chosen only when one was stored and the client's Accept-Encoding
    // allows it, which is why the answer varies on that header.
    if (!file.brotli.empty() && accepts_brotli(single_header(request, "Accept-Encoding"))) {
        answer.headers.push_back({"Content-Encoding", "br"});
        answer.body = file.brotli;
    } else {
        // Wrapped in a view, so the body refers to the page file's stored bytes rather than taking
        // the variant's owning string alternative.
        answer.body = std::string_view(file.bytes);
    }
    add_safe_headers(answer);
    return answer;
}

WebAnswer page_answer(const ReceivedRequest& request, const Routes& routes) {
    const auto& policy = routes.policy;
    // The token comes from the query and the cookies from every Cookie header; page_entry decides
    // among serving, signing in and refusing.
    switch (page_entry(query_value(request, "token"), joined_cookies(request), policy)) {
        case PageEntry::SignIn: {
            // Always to "/": a redirect built from the request's own path could
            // be turned into one to another site ("//elsewhere").
            WebAnswer answer{303, {{"Location", "/"}, {"Set-Cookie", session_cookie(policy)}, {"Cache-Control", "no-store"}}};
            add_safe_headers(answer);
            return answer;
        }
        case PageEntry::WrongToken:
            return error_answer(403,
                                "This link's token is not the current one: open the address vantorr-web printed "
                                "when it last started.");
        // Falls through to the page file; any answer not returned above leaves the switch here.
        case PageEntry::Serve:
            break;
    }
    return page_file_answer(request, routes.page);
}

WebAnswer routed_answer(const ReceivedRequest& request, const Routes& routes) {
    // Page paths never reach the endpoints, so only "/api/..." paths go further.
    if (!is_api_path(request.path)) return page_answer(request, routes);
    // All three conditions must hold; a GET to the collect path, or any request to it while not
    // collecting, goes to the endpoints like an unknown path.
    if (request.method == "POST" && request.path == kCollectPath && routes.collect_usage) {
        auto answer = routes.collect_usage(request.body);
        return json_answer(answer.status, std::move(answer.body));
    }
    // The endpoints see only the method, path, query and body; their status and body are rewrapped
    // with the JSON headers.
    auto answer = routes.api->answer(ApiRequest{request.method, request.path, request.query, request.body});
    return json_answer(answer.status, std::move(answer.body));
}

}  // namespace

Checked screen_head(const ReceivedRequest& request, const AccessPolicy& policy) {
    // The bounds check runs first and its refusal is returned as is; the policy checks see the
    // head only once it is within bounds.
    if (auto bounds = check_head_bounds(request); !bounds) return bounds;
    return screen_request(request_facts(request, joined_cookies(request)), policy);
}

WebAnswer refusal_answer(const Refusal& refusal, const ReceivedRequest& request) {
    // Only a 401 on a page address gets the HTML page: a 401 on "/" shows a page, while a 401 on
    // "/api/..." or a 403 on "/" gets the JSON error.
    auto answer = refusal.status == 401 && !is_api_path(request.path) ? no_session_page(refusal)
                                                                       : error_answer(refusal.status, refusal.error);
    answer.closes_connection = true;
    return answer;
}

WebAnswer answer_request(const ReceivedRequest& request, const Routes& routes) {
    try {
        // Only std::exception and its subclasses become the 500 answer; any other thrown type
        // leaves this function.
        return routed_answer(request, routes);
    } catch (const std::exception&) {
        // A failure no request should be able to cause: the request fails, the server goes on.
        return error_answer(500, "Internal server failure.");
    }
}

bool shows_session(const ReceivedRequest& request, const AccessPolicy& policy) {
    return check_session(joined_cookies(request), policy).ok();
}

std::string_view body_bytes(const WebAnswer& answer) {
    // Either alternative becomes a view; for the owning string the view points into the answer, so
    // it is valid only while that answer lives and is unchanged.
    return std::visit([](const auto& body) { return std::string_view(body); }, answer.body);
}

}  // namespace vantorr::web
