#pragma once
// The listening sockets of vantorr-web, made here rather than by the HTTP
// engine so that a taken port is reported with the system's own reason.

#include <cstdint>
#include <string>

#include "result.hpp"

namespace vantorr::web {

// A listening socket, closed when this is destroyed unless it was released
// to its new owner (the HTTP engine, which closes it when it stops).
class ListeningSocket {
public:
    explicit ListeningSocket(int descriptor) : descriptor_(descriptor) {}
    ListeningSocket(ListeningSocket&& other) noexcept : descriptor_(other.release()) {}
    ListeningSocket& operator=(ListeningSocket&& other) noexcept;
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    ~ListeningSocket();

    int descriptor() const { return descriptor_; }
    // Hands the socket over: this no longer closes it.
    int release();

private:
    int descriptor_ = -1;
};

// A listening TCP socket on a loopback address ("127.0.0.1" or "::1") with a
// backlog of kListenBacklog; port 0 lets the system choose. Fails with the
// operating system's text.
Result<ListeningSocket> listen_on_loopback(const std::string& address, std::uint16_t port);

// The port a listening socket is bound to. Fails with the operating system's text.
Result<std::uint16_t> bound_port(const ListeningSocket& socket);

}  // namespace vantorr::web
