#pragma once
// The listening sockets of vantorr-web, made here rather than by the HTTP
// engine so that a taken port is reported with the system's own reason.

#include <cstdint>
#include <string>

#include "result.hpp"

namespace vantorr::web {

// A listening TCP socket on a loopback address ("127.0.0.1" or "::1") with a
// backlog of kListenBacklog; port 0 lets the system choose. Fails with the
// operating system's text.
Result<int> listen_on_loopback(const std::string& address, std::uint16_t port);

// The port a listening socket is bound to.
std::uint16_t bound_port(int listening_socket);

}  // namespace vantorr::web
