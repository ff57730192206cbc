#pragma once
// vantorr-web's HTTP side: the console page and its three endpoints on the
// loopback addresses (and, when collecting, the usage collector's), behind
// the request policy. Every request is screened
// before its body is read; a refused one never reaches the commands. The
// connections are kept by the gate (connection_gate.hpp), which bounds how
// many there are, how long a request head may take and how large it may be.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "api_endpoints.hpp"
#include "result.hpp"

namespace vantorr::web {

struct ServerSecrets {
    std::string launch_token;    // new at every launch; printed in the address
    std::string session_secret;  // the session cookie's value
};

// Files one usage batch posted to /api/collect (AnalyticsCollector::collect).
// Empty when the server runs without --collect-analytics: the path is then
// an unknown endpoint like any other.
using UsageCollector = std::function<HttpAnswer(std::string_view body)>;

class WebServer {
public:
    // Binds 127.0.0.1 on `port` (0: a free port the system picks) and, when
    // this computer has an IPv6 loopback, ::1 on the same port, each with a
    // backlog of kListenBacklog. Fails with
    // "Cannot listen on 127.0.0.1:<port>: <reason>".
    // `page_signals` hears which pages ask for the world and leave (api_endpoints.hpp).
    static Result<std::unique_ptr<WebServer>> bind(std::uint16_t port, ServerSecrets secrets,
                                                   CommandRunner run_command, UsageCollector collect_usage = {},
                                                   PageSignals page_signals = {});

    // Starts answering, on threads of its own; returns once it listens.
    void start();
    // Stops accepting, lets requests in progress finish, and returns when
    // every thread of the server has ended. Safe to call more than once.
    void stop();

    std::uint16_t port() const;
    // The address to open: http://127.0.0.1:<port>/?token=<launch token>.
    std::string sign_in_address() const;

    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;
    ~WebServer();

    struct Listeners;  // the request router, the policy and the connection gate

private:
    explicit WebServer(std::unique_ptr<Listeners> listeners);
    std::unique_ptr<Listeners> listeners_;
};

}  // namespace vantorr::web
