#pragma once
// The socket layer of vantorr-web: the listening sockets, the table of open
// connections, the wait for request heads, and the threads that answer.
//
// One gate thread waits on every socket at once (epoll) and collects each
// request head, bounded in size (request_head.hpp) and in time
// (connection_limits.hpp). Only a connection whose head is complete is handed
// to a worker thread, which answers it and hands it back to wait for the
// next one. So a client that sends nothing, or a byte every few seconds, or
// header lines without end, holds no worker and delays no one; it is closed
// when its time is up, answered 431 when its head outgrows the bounds, or
// closed early to make room when the table is full.
//
// Knows nothing of HTTP beyond where a head ends: the answering is the
// caller's (`Answerer`).

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "connection_limits.hpp"
#include "request_head.hpp"
#include "result.hpp"

namespace vantorr::web {

// One client connection. A worker owns it between hand-over and hand-back;
// the gate thread owns it otherwise.
struct Connection {
    int fd = -1;
    std::string peer_address;  // text form, for the answerer's logs and headers
    int peer_port = 0;
    // Bytes from the client not yet consumed: a complete head when handed
    // over, perhaps followed by a body or the next request.
    std::string received;
    bool signed_in = false;  // set by the answerer when a request carried the session cookie
    std::size_t requests_answered = 0;

    // The gate's own bookkeeping.
    enum class State { Waiting, Queued, Draining };
    std::uint64_t id = 0;
    std::string client;  // the peer's address bytes: the per-client key
    State state = State::Waiting;
    std::chrono::steady_clock::time_point since{};  // waiting or draining since
    HeadProgress head{};
    std::size_t drain_budget = 0;
};

// Answers the one request at the front of `connection.received` and consumes
// its bytes; `last` asks for "Connection: close". Returns whether the
// connection may carry another request.
enum class AfterAnswer { KeepOpen, Close };
using Answerer = std::function<AfterAnswer(Connection& connection, bool last)>;

struct GateSettings {
    std::size_t workers = 8;
    ConnectionCaps caps{};
    HeadLimits head_limits{};
    std::chrono::milliseconds head_timeout = kRequestHeadTimeout;
    std::size_t max_requests_per_connection = kMaxRequestsPerConnection;
    // The whole HTTP answer (status line, headers, body) sent to a client
    // whose request head is too large, before the connection is closed.
    std::string too_large_answer;
};

// A listening TCP socket on a loopback address ("127.0.0.1" or "::1") with
// the gate's backlog; port 0 lets the system choose. Fails with the
// operating system's text.
Result<int> listen_on_loopback(const std::string& address, std::uint16_t port);
// The port a listening socket is bound to.
std::uint16_t bound_port(int listening_socket);

class ConnectionGate {
public:
    // Takes ownership of the listening sockets.
    ConnectionGate(std::vector<int> listening_sockets, GateSettings settings, Answerer answer);
    ~ConnectionGate();

    // Starts the gate thread and the workers.
    void start();
    // Stops accepting, closes every connection that waits for a head,
    // answers the requests already complete (with "Connection: close") and
    // returns when every thread has ended. Safe to call more than once.
    void stop();

    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    struct State;  // the table, the work queue and the system handles

private:
    void run_gate();
    void run_worker();

    std::unique_ptr<State> state_;
    std::thread gate_thread_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stopping_{false};
    bool stopped_ = false;
};

}  // namespace vantorr::web
