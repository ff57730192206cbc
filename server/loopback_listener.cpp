#include "loopback_listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "connection_limits.hpp"

namespace vantorr::web {

Result<int> listen_on_loopback(const std::string& address, std::uint16_t port) {
    const bool v6 = address.find(':') != std::string::npos;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::generic_category().message(errno));
    // SO_REUSEADDR alone: a restart may reuse the port while old connections
    // linger, but a second process cannot share it (SO_REUSEPORT would let
    // two servers split one port's connections).
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v6) {
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
        auto& sin6 = reinterpret_cast<sockaddr_in6&>(storage);
        sin6.sin6_family = AF_INET6;
        sin6.sin6_port = htons(port);
        ::inet_pton(AF_INET6, address.c_str(), &sin6.sin6_addr);
        length = sizeof sin6;
    } else {
        auto& sin = reinterpret_cast<sockaddr_in&>(storage);
        sin.sin_family = AF_INET;
        sin.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &sin.sin_addr);
        length = sizeof sin;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 || ::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(std::generic_category().message(error));
    }
    return fd;
}

std::uint16_t bound_port(int listening_socket) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(listening_socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

}  // namespace vantorr::web
