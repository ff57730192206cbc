#include "web_server.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "assets.hpp"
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

void serve_api(const Request& request, Response& response, const CommandRunner& run_command) {
    auto answer = answer_api(request.method, request.path, request.body, run_command);
    send_json(response, answer.status, std::move(answer.body));
}

}  // namespace

struct WebServer::Listeners {
    AccessPolicy policy;
    CommandRunner run_command;
    std::vector<std::unique_ptr<httplib::Server>> servers;  // 127.0.0.1 first, then ::1 if bound
    std::vector<std::thread> threads;
};

namespace {

void configure(httplib::Server& server, const WebServer::Listeners& listeners) {
    // SO_REUSEADDR alone: a restart may reuse the port while old connections
    // linger, but a second process cannot share it (the library's default
    // SO_REUSEPORT would let two servers split one port's connections).
    server.set_socket_options([](socket_t socket) {
        int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The library writes an answer's head and body separately; with Nagle's
    // algorithm the body of a small answer waits for the client's delayed
    // acknowledgement, some 40 ms on Linux.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(kMaxRequestBodyBytes);
    server.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});

    server.set_pre_routing_handler([&listeners](const Request& request, Response& response) {
        const auto cookies = joined_cookies(request);
        const auto refusal = screen_request(facts_of(request, cookies), listeners.policy);
        if (!refusal) return HandlerResponse::Unhandled;
        send_json(response, refusal->status, error_body(refusal->error));
        // The body, if any, was not read: the connection cannot carry another request.
        response.set_header("Connection", "close");
        return HandlerResponse::Handled;
    });
    server.Get(".*", [&listeners](const Request& request, Response& response) {
        if (is_api_path(request.path)) {
            serve_api(request, response, listeners.run_command);
        } else {
            serve_page(request, response, listeners.policy);
        }
    });
    // Screening lets POST through only under /api/.
    server.Post(".*", [&listeners](const Request& request, Response& response) {
        serve_api(request, response, listeners.run_command);
    });
    server.set_error_handler([](const Request&, Response& response) {
        if (!response.body.empty()) return;  // an answer of ours, with its own text
        send_json(response, response.status, error_body(fallback_error_text(response.status)));
    });
    server.set_exception_handler([](const Request&, Response& response, std::exception_ptr) {
        send_json(response, 500, error_body("Internal server failure."));
    });
}

std::string os_error_text(int error) {
    if (error == 0) return "the address is not available";
    return std::generic_category().message(error);
}

}  // namespace

Result<std::unique_ptr<WebServer>> WebServer::bind(std::uint16_t port, ServerSecrets secrets,
                                                   CommandRunner run_command) {
    auto listeners = std::make_unique<Listeners>();
    listeners->run_command = std::move(run_command);

    auto loopback4 = std::make_unique<httplib::Server>();
    configure(*loopback4, *listeners);
    loopback4->set_address_family(AF_INET);
    errno = 0;
    int bound = port == 0 ? loopback4->bind_to_any_port("127.0.0.1") : (loopback4->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        return fail("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + os_error_text(errno));
    }
    listeners->policy = AccessPolicy{static_cast<std::uint16_t>(bound), std::move(secrets.launch_token),
                                     std::move(secrets.session_secret)};
    listeners->servers.push_back(std::move(loopback4));

    // ::1 is a convenience for "localhost" names that resolve to it first; the
    // printed address uses 127.0.0.1, so a computer without IPv6 loopback
    // (or with the port taken there) still works in full.
    auto loopback6 = std::make_unique<httplib::Server>();
    configure(*loopback6, *listeners);
    loopback6->set_address_family(AF_INET6);
    if (loopback6->bind_to_port("::1", bound)) listeners->servers.push_back(std::move(loopback6));

    return std::unique_ptr<WebServer>(new WebServer(std::move(listeners)));
}

WebServer::WebServer(std::unique_ptr<Listeners> listeners) : listeners_(std::move(listeners)) {}

WebServer::~WebServer() { stop(); }

void WebServer::start() {
    for (auto& server : listeners_->servers) {
        auto finished = std::make_shared<std::atomic<bool>>(false);
        listeners_->threads.emplace_back([server = server.get(), finished] {
            server->listen_after_bind();
            *finished = true;
        });
        // stop() only reaches a server that has begun listening.
        while (!server->is_running() && !*finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void WebServer::stop() {
    for (auto& server : listeners_->servers) server->stop();
    for (auto& thread : listeners_->threads) {
        if (thread.joinable()) thread.join();
    }
    listeners_->threads.clear();
}

std::uint16_t WebServer::port() const { return listeners_->policy.port; }

std::string WebServer::sign_in_address() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/?token=" + listeners_->policy.launch_token;
}

}  // namespace vantorr::web
