#pragma once
// The open connections of vantorr-web, as the HTTP engine reports them: who
// may connect when the table is full (connection_limits.hpp decides), and
// how long each may take over its request. A connection past its time, or
// giving way to a newcomer, is cut: its socket is shut down, and the engine,
// which owns the socket, then sees it end and closes it.
//
// Every method may be called from any thread. `cut` runs under the table's
// lock, so a socket is never cut after the engine has reported it closed
// (and its number may have been reused).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "connection_limits.hpp"

namespace vantorr::web {

using ConnectionId = std::uint64_t;
using SocketCutter = std::function<void(int socket)>;

struct ConnectionTimeouts {
    // From the moment a connection waits for a request (it was accepted, or
    // its previous answer was sent) until its whole head has arrived.
    std::chrono::milliseconds head = kRequestHeadTimeout;
    // From the end of the head until the whole body has arrived.
    std::chrono::milliseconds exchange = kExchangeTimeout;
    // From the moment its answer is handed to the engine until it is sent.
    std::chrono::milliseconds answer = kAnswerDeadline;
};

class ConnectionTable {
public:
    using Clock = std::chrono::steady_clock;

    explicit ConnectionTable(SocketCutter cut, ConnectionCaps caps = {}, ConnectionTimeouts timeouts = {});

    // A new connection from `client` (the peer's address bytes). When the
    // table is full the admission rule picks who gives way, perhaps the
    // newcomer itself; either is cut.
    ConnectionId open(int socket, std::string client, Clock::time_point now);
    // Its head has arrived: the exchange's time starts.
    void head_received(ConnectionId id, Clock::time_point now);
    // It showed the session cookie: from now on it is among the last to give
    // way, after every stranger, and while it is the most recently active
    // signed-in connection (the player's) it never does.
    void signed_in(ConnectionId id);
    // Its whole request has arrived and is being answered: no time limit
    // runs while the command does, but it still gives way to a newcomer as
    // the admission rule says. Returns how many requests it carried before
    // this one.
    std::size_t answering(ConnectionId id);
    // Its answer is handed to the engine: the answer's deadline starts.
    void sending(ConnectionId id, Clock::time_point now);
    // Its answer went out (or the request ended): it waits for the next head.
    void request_ended(ConnectionId id, Clock::time_point now);
    // The engine closed it.
    void closed(ConnectionId id);
    // Cuts every connection past its time.
    void cut_expired(Clock::time_point now);

    std::size_t size() const;

    ConnectionTable(const ConnectionTable&) = delete;
    ConnectionTable& operator=(const ConnectionTable&) = delete;

private:
    enum class Phase { AwaitingHead, Exchanging, Answering, Sending };
    struct Entry {
        int socket = -1;
        std::string client;
        Phase phase = Phase::AwaitingHead;
        bool signed_in = false;
        bool cut = false;  // shut down; counted no more, gone when the engine reports it closed
        std::size_t requests = 0;
        Clock::time_point since{};        // start of the current phase
        Clock::time_point last_active{};  // opened, or last began or finished a request
    };

    void cut_locked(Entry& entry);
    // Moves `id`, when still open, into `phase` from `now`.
    void enter_locked(ConnectionId id, Phase phase, Clock::time_point now);

    const SocketCutter cut_;
    const ConnectionCaps caps_;
    const ConnectionTimeouts timeouts_;
    mutable std::mutex mutex_;
    std::unordered_map<ConnectionId, Entry> entries_;
    ConnectionId next_id_ = 1;
};

}  // namespace vantorr::web
