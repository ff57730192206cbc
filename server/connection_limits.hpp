#pragma once
// How many connections vantorr-web keeps, for how long, and which one makes
// room when a new one arrives at a full table. Pure: the caller describes the
// open connections as plain records.
//
// The aim: a signed-in player is answered while other programs on this
// computer misbehave. Waiting for a request costs the server no thread (the
// HTTP engine waits for all of them at once), so a connection that sends
// nothing, or a byte every few seconds, only takes a slot in the table, for at
// most kRequestHeadTimeout (and its body kExchangeTimeout); a client that
// reads its answer slowly keeps it for at most kAnswerDeadline. When the
// table is full, strangers (connections that never showed the session cookie)
// give way first, whatever they are doing, the least recently active first;
// then signed-in connections, except the most recently active one, which is
// the player's and is never cut for anyone. Every program on this computer
// connects from the same loopback address, so the per-client cap alone would
// lock the player out along with the others.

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
// From the moment an answer is handed to the engine until its last byte is
// sent. The largest answer is the full-size world's whole view, about 1 MB
// of JSON: a browser on loopback reads it in milliseconds, and 10 s still
// serves a reader that takes only 100 KB a second; one that reads a few bytes
// now and then would otherwise hold its slot for as long as it likes.
inline constexpr std::chrono::seconds kAnswerDeadline{10};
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
    bool signed_in = false;   // one of its requests carried the session cookie
    // When it was opened, or last began or finished a request.
    std::chrono::steady_clock::time_point last_active{};
};

struct Admission {
    bool admitted = true;
    std::optional<std::uint64_t> close_first;  // the connection that gives way, when the table is full
    bool operator==(const Admission&) const = default;
};

// What to do with a new connection from `client`, given those already open.
// The most recently active signed-in connection never gives way; when no
// other can, the newcomer is refused.
Admission admit(std::span<const OpenConnection> open, std::string_view client, const ConnectionCaps& caps = {});

}  // namespace vantorr::web
