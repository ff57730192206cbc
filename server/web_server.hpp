#pragma once
// vantorr-web's HTTP side: the console page and its endpoints on the
// loopback addresses (and, when collecting, the usage collector's), behind
// the request policy (request_router.hpp decides every answer).
//
// The engine is libmicrohttpd, event-driven: a few threads wait on every
// connection at once, so a client that sends nothing, or a byte now and
// then, holds no thread; and a request whose whole body has arrived is
// answered on a thread of its own pool while its connection is suspended,
// so a command waiting for the world's lock stalls no one else's reading.
// The engine bounds each connection's memory (and so the
// request head) and the number of connections; the connection table
// (connection_table.hpp) adds what it lacks: deadlines for the head and the
// body however slowly they trickle in, and, when the table is full, the
// choice of who gives way, so that the signed-in player is never locked out
// by other programs on the same loopback address.

#include <cstdint>
#include <memory>
#include <string>

#include "api_endpoints.hpp"
#include "request_router.hpp"
#include "result.hpp"

namespace vantorr::web {

struct ServerSecrets {
    std::string launch_token;    // new at every launch; printed in the address
    std::string session_secret;  // the session cookie's value
};

class WebServer {
public:
    // Listens on 127.0.0.1 at `port` (0: a free port the system picks) and,
    // when this computer has an IPv6 loopback, on ::1 at the same port, and
    // answers from then on, on threads of its own. Fails with
    // "Cannot listen on 127.0.0.1:<port>: <reason>",
    // "Cannot start the HTTP engine on <address>:<port>." or
    // "Cannot start the server's threads: <reason>".
    // `page_signals` hears which pages ask for the world and leave (api_endpoints.hpp).
    static Result<std::unique_ptr<WebServer>> start(std::uint16_t port, ServerSecrets secrets,
                                                    CommandRunner run_command, UsageCollector collect_usage = {},
                                                    PageSignals page_signals = {});

    // Stops accepting and closes every connection; a command already running
    // finishes first. Returns when every thread of the server has ended.
    // Safe to call more than once.
    void stop();

    std::uint16_t port() const;
    // The address to open: http://127.0.0.1:<port>/?token=<launch token>.
    std::string sign_in_address() const;

    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;
    ~WebServer();

    // A started server's parts: the routes and the connection table the
    // engine's callbacks reach, the answer threads, the deadline sweeper and
    // the engine's daemons.
    struct Running;

private:
    explicit WebServer(std::unique_ptr<Running> running);
    std::unique_ptr<Running> running_;
};

}  // namespace vantorr::web
