/*
 * Opens the listening socket by hand with socket, setsockopt, bind and listen, and keeps the
 * descriptor in a ListeningSocket so that every early return closes it. Each failure carries the
 * system's text for errno. listen_on_loopback picks IPv4 or IPv6 from the address text. bound_port
 * reads back the port the system chose, which is the only way to learn it when port 0 was asked
 * for.
 */
#include "loopback_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "connection_limits.hpp"

namespace vantorr::web {
namespace {

// Reads errno, so it must run straight after the failing call. Inside a return statement it runs
// before the local socket's destructor closes the descriptor, so that close cannot change the
// reported errno.
Failure system_failure() { return fail(std::generic_category().message(errno)); }

bool set_option(int descriptor, int level, int option) {
    const int yes = 1;
    return ::setsockopt(descriptor, level, option, &yes, sizeof yes) == 0;
}

}  // namespace

// Closes any descriptor this already owns before taking the other's, so none is leaked. The self
// check keeps a socket from closing the descriptor it is about to keep.
ListeningSocket& ListeningSocket::operator=(ListeningSocket&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

ListeningSocket::~ListeningSocket() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

int ListeningSocket::release() { return std::exchange(descriptor_, -1); }

Result<ListeningSocket> listen_on_loopback(const std::string& address, std::uint16_t port) {
    const bool v6 = address.find(':') != std::string::npos;
    ListeningSocket socket(::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.descriptor() < 0) return system_failure();
    const int fd = socket.descriptor();
    // SO_REUSEADDR alone: a restart may reuse the port while old connections
    // linger, but a second process cannot share it (SO_REUSEPORT would let
    // two servers split one port's connections).
    if (!set_option(fd, SOL_SOCKET, SO_REUSEADDR)) return system_failure();
    sockaddr_storage storage{};
    socklen_t length = 0;
    int parsed = 0;
    if (v6) {
        // ::1 alone, never IPv4 through a mapped address.
        if (!set_option(fd, IPPROTO_IPV6, IPV6_V6ONLY)) return system_failure();
        auto& sin6 = reinterpret_cast<sockaddr_in6&>(storage);
        sin6.sin6_family = AF_INET6;
        sin6.sin6_port = htons(port);
        parsed = ::inet_pton(AF_INET6, address.c_str(), &sin6.sin6_addr);
        length = sizeof sin6;
    } else {
        auto& sin = reinterpret_cast<sockaddr_in&>(storage);
        sin.sin_family = AF_INET;
        sin.sin_port = htons(port);
        parsed = ::inet_pton(AF_INET, address.c_str(), &sin.sin_addr);
        length = sizeof sin;
    }
    // inet_pton gives 0 for text that is no address of the chosen family, so "localhost" fails
    // here rather than at bind.
    if (parsed != 1) return fail("not an IP address");
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0) return system_failure();
    if (::listen(fd, kListenBacklog) != 0) return system_failure();
    return socket;
}

Result<std::uint16_t> bound_port(const ListeningSocket& socket) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return system_failure();
    }
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

}  // namespace vantorr::web
