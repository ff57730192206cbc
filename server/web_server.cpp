#include "web_server.hpp"

#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <vector>

#include "assets.hpp"
#include "connection_gate.hpp"
#include "gate_stream.hpp"
#include "request_policy.hpp"

namespace vantorr::web {
namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

// The charset parameter is also what keeps the HTTP library from compressing
// these answers: over loopback compression only costs time.
constexpr const char* kJsonType = "application/json; charset=utf-8";
// JSON answers are data, never a document to render or frame.
constexpr const char* kJsonPolicy = "default-src 'none'; frame-ancestors 'none'";

std::optional<std::string_view> single_header(const Request& request, const char* name) {
    const auto count = request.get_header_value_count(name);
    if (count == 0) return std::nullopt;
    // Two values of a header that names the target or frames the body is an
    // attempt to make two parsers disagree: "" fails every check that reads it.
    if (count > 1) return std::string_view{};
    return std::string_view(request.headers.find(name)->second);
}

std::string joined_cookies(const Request& request) {
    std::string joined;
    const auto [first, last] = request.headers.equal_range("Cookie");
    for (auto it = first; it != last; ++it) {
        if (!joined.empty()) joined += "; ";
        joined += it->second;
    }
    return joined;
}

RequestFacts facts_of(const Request& request, const std::string& cookies) {
    return RequestFacts{
        .method = request.method,
        .path = request.path,
        .host = single_header(request, "Host"),
        .origin = single_header(request, "Origin"),
        .content_type = single_header(request, "Content-Type"),
        .content_length = single_header(request, "Content-Length"),
        .transfer_encoding = single_header(request, "Transfer-Encoding"),
        .content_encoding = single_header(request, "Content-Encoding"),
        .cookie = cookies,
    };
}

void send_json(Response& response, int status, std::string body) {
    response.status = status;
    response.set_content(std::move(body), kJsonType);
    response.set_header("Cache-Control", "no-store");
    response.set_header("Content-Security-Policy", kJsonPolicy);
}

std::string fallback_error_text(int status) {
    switch (status) {
        case 400: return "Bad request.";
        case 404: return "Not found.";
        case 405: return "Method not allowed.";
        case 413: return "Request body too large: the limit is " + std::to_string(kMaxRequestBodyBytes) + " bytes.";
        case 414: return "Request address too long.";
        case 431: return "Request headers too large: at most " + std::to_string(kMaxHeadLines) + " lines and " +
                         std::to_string(kMaxHeadBytes) + " bytes.";
        default: return "Request failed (HTTP " + std::to_string(status) + ").";
    }
}

void serve_page(const Request& request, Response& response, const AccessPolicy& policy) {
    std::optional<std::string> token;
    if (request.has_param("token")) token = request.get_param_value("token");
    switch (page_entry(token ? std::optional<std::string_view>(*token) : std::nullopt, joined_cookies(request), policy)) {
        case PageEntry::SignIn:
            // Always to "/": a redirect built from the request's own path could
            // be turned into one to another site ("//elsewhere").
            response.status = 303;
            response.set_header("Location", "/");
            response.set_header("Set-Cookie", session_cookie(policy));
            response.set_header("Cache-Control", "no-store");
            return;
        case PageEntry::WrongToken:
            send_json(response, 403,
                      error_body("This link's token is not the current one: open the address vantorr-web printed "
                                 "when it last started."));
            return;
        case PageEntry::Serve:
            break;
    }
    auto asset = find_asset(request.path);
    response.set_content(std::move(asset.body), asset.content_type);
    response.set_header("Content-Security-Policy", browser_content_security_policy());
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Cache-Control", "no-cache");
}

// The endpoints see the request as plain data: method, path, the raw query
// (a state request names the reply the page holds and the page itself) and
// the body.
void serve_api(const Request& request, Response& response, ApiEndpoints& api) {
    const std::string_view target = request.target;
    const auto question = target.find('?');
    const std::string_view query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
    auto answer = api.answer(ApiRequest{request.method, request.path, query, request.body});
    send_json(response, answer.status, std::move(answer.body));
}

// The HTTP library parses, routes and writes answers; the gate owns the
// sockets. process_request is the library's answer to one request on a
// stream of its caller's.
class Router : public httplib::Server {
public:
    bool answer(httplib::Stream& stream, bool close_connection, bool& connection_closed,
                const std::function<void(Request&)>& setup_request) {
        return process_request(stream, close_connection, connection_closed, setup_request);
    }
};

// The whole answer to a request head past the bounds, sent by the gate.
std::string too_large_answer() {
    const auto body = error_body(fallback_error_text(431));
    return "HTTP/1.1 431 Request Header Fields Too Large\r\n"
           "Content-Type: " + std::string(kJsonType) + "\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n"
           "Cache-Control: no-store\r\n"
           "Content-Security-Policy: " + std::string(kJsonPolicy) + "\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "Connection: close\r\n\r\n" + body;
}

}  // namespace

struct WebServer::Listeners {
    AccessPolicy policy;
    std::unique_ptr<ApiEndpoints> api;
    UsageCollector collect_usage;  // empty: not collecting
    Router router;
    std::unique_ptr<ConnectionGate> gate;
};

namespace {

void configure(Router& router, const WebServer::Listeners& listeners) {
    // What the library says in its Keep-Alive header; the gate enforces it.
    router.set_keep_alive_timeout(kRequestHeadTimeout.count());
    router.set_keep_alive_max_count(kMaxRequestsPerConnection);
    router.set_payload_max_length(kMaxRequestBodyBytes);
    router.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});

    router.set_pre_routing_handler([&listeners](const Request& request, Response& response) {
        const auto cookies = joined_cookies(request);
        const auto refusal = screen_request(facts_of(request, cookies), listeners.policy);
        if (!refusal) return HandlerResponse::Unhandled;
        send_json(response, refusal->status, error_body(refusal->error));
        // The body, if any, was not read: the connection cannot carry another request.
        response.set_header("Connection", "close");
        return HandlerResponse::Handled;
    });
    router.Get(".*", [&listeners](const Request& request, Response& response) {
        if (is_api_path(request.path)) {
            serve_api(request, response, *listeners.api);
        } else {
            serve_page(request, response, listeners.policy);
        }
    });
    // Screening lets POST through only under /api/.
    router.Post(".*", [&listeners](const Request& request, Response& response) {
        if (request.path == kCollectPath && listeners.collect_usage) {
            auto answer = listeners.collect_usage(request.body);
            send_json(response, answer.status, std::move(answer.body));
            return;
        }
        serve_api(request, response, *listeners.api);
    });
    router.set_error_handler([](const Request&, Response& response) {
        if (!response.body.empty()) return;  // an answer of ours, with its own text
        send_json(response, response.status, error_body(fallback_error_text(response.status)));
    });
    router.set_exception_handler([](const Request&, Response& response, std::exception_ptr) {
        send_json(response, 500, error_body("Internal server failure."));
    });
}

// One request on a gate connection, answered by the library.
AfterAnswer answer_request(const WebServer::Listeners& listeners, Router& router, Connection& connection, bool last) {
    GateStream stream(connection, std::chrono::steady_clock::now() + kExchangeTimeout);
    bool connection_closed = false;
    const bool answered = router.answer(stream, last, connection_closed, [&](Request& request) {
        // A connection that has shown the session cookie is the last to give
        // way when the table is full.
        if (!check_session(joined_cookies(request), listeners.policy)) connection.signed_in = true;
    });
    if (!answered || connection_closed || stream.answer_closes_connection()) return AfterAnswer::Close;
    return AfterAnswer::KeepOpen;
}

}  // namespace

Result<std::unique_ptr<WebServer>> WebServer::bind(std::uint16_t port, ServerSecrets secrets,
                                                   CommandRunner run_command, UsageCollector collect_usage,
                                                   PageSignals page_signals) {
    auto listeners = std::make_unique<Listeners>();
    listeners->api = std::make_unique<ApiEndpoints>(std::move(run_command), std::move(page_signals));
    listeners->collect_usage = std::move(collect_usage);

    auto loopback4 = listen_on_loopback("127.0.0.1", port);
    if (!loopback4) return fail("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + loopback4.error());
    std::vector<int> sockets{loopback4.value()};
    const auto bound = bound_port(loopback4.value());
    listeners->policy = AccessPolicy{bound, std::move(secrets.launch_token), std::move(secrets.session_secret)};

    // ::1 is a convenience for "localhost" names that resolve to it first; the
    // printed address uses 127.0.0.1, so a computer without IPv6 loopback
    // (or with the port taken there) still works in full.
    if (auto loopback6 = listen_on_loopback("::1", bound)) sockets.push_back(loopback6.value());

    configure(listeners->router, *listeners);
    GateSettings settings;
    settings.too_large_answer = too_large_answer();
    auto* shared = listeners.get();
    listeners->gate = std::make_unique<ConnectionGate>(
        std::move(sockets), std::move(settings),
        [shared](Connection& connection, bool last) {
            return answer_request(*shared, shared->router, connection, last);
        });
    return std::unique_ptr<WebServer>(new WebServer(std::move(listeners)));
}

WebServer::WebServer(std::unique_ptr<Listeners> listeners) : listeners_(std::move(listeners)) {}

WebServer::~WebServer() { stop(); }

void WebServer::start() { listeners_->gate->start(); }

void WebServer::stop() { listeners_->gate->stop(); }

std::uint16_t WebServer::port() const { return listeners_->policy.port; }

std::string WebServer::sign_in_address() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/?token=" + listeners_->policy.launch_token;
}

}  // namespace vantorr::web
