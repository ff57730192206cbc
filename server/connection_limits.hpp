#pragma once
// How many connections vantorr-web keeps, for how long, and which one makes
// room when a new one arrives at a full table. Pure: the caller describes the
// open connections as plain records.
//
// The aim: a signed-in player is answered while other programs on this
// computer misbehave. Waiting for a request costs the server no thread (the
// HTTP engine waits for all of them at once), so a connection that sends
// nothing, or a byte every few seconds, only takes a slot in the table, for at
// most kRequestHeadTimeout (and its body kExchangeTimeout); and when the
// table is full, the connection that has waited longest for its request gives
// way, one that never showed the session cookie before one that did. Every
// program on this computer connects from the same loopback address, so the
// per-client cap alone would lock the player out along with the others.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantorr::web {

// Open connections in all. Each one is a file descriptor, and a desktop's
// default limit is 1024 of them per process.
inline constexpr std::size_t kMaxConnections = 512;
// Open connections from one peer address: half the table, so that one
// client alone never fills it.
inline constexpr std::size_t kMaxConnectionsPerClient = 256;
// Connections the system completes before the server accepts them; the
// Linux default of 5 kept a burst of clients in connect retries for seconds.
inline constexpr int kListenBacklog = 512;
// From the moment a connection waits for a request (it was accepted, or its
// previous answer was sent) until its whole request head has arrived.
inline constexpr std::chrono::seconds kRequestHeadTimeout{5};
// From the end of the head until the whole body has arrived; also how long
// an answer may wait for a client that does not read it.
inline constexpr std::chrono::seconds kExchangeTimeout{10};
// Requests one kept-alive connection may carry before it is closed.
inline constexpr std::size_t kMaxRequestsPerConnection = 100;

struct ConnectionCaps {
    std::size_t total = kMaxConnections;
    std::size_t per_client = kMaxConnectionsPerClient;
};

// One open connection, as the admission decision sees it.
struct OpenConnection {
    std::uint64_t id = 0;
    std::string_view client;  // the peer's address, as bytes
    bool waiting = true;      // waiting for a request's head or body; false while it is answered
    bool signed_in = false;   // one of its requests carried the session cookie
    std::chrono::steady_clock::time_point waiting_since{};
};

struct Admission {
    bool admitted = true;
    std::optional<std::uint64_t> close_first;  // the connection that gives way, when the table is full
    bool operator==(const Admission&) const = default;
};

// What to do with a new connection from `client`, given those already open.
// A connection that is being answered never gives way; when no other can,
// the newcomer is refused.
Admission admit(std::span<const OpenConnection> open, std::string_view client, const ConnectionCaps& caps = {});

}  // namespace vantorr::web
