#pragma once
// Sends bytes to a loopback port exactly as given and returns the first
// answer: its head and a body of its Content-Length. For requests an HTTP
// client library would refuse to form.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vantorr::web::test_support {

inline bool is_complete(const std::string& answer) {
    const auto head_end = answer.find("\r\n\r\n");
    if (head_end == std::string::npos) return false;
    const auto length_at = answer.find("Content-Length: ");
    if (length_at == std::string::npos || length_at > head_end) return true;
    const auto length = std::stoul(answer.substr(length_at + 16));
    return answer.size() >= head_end + 4 + length;
}

inline std::string raw_exchange(std::uint16_t port, std::string_view request) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) return "<no socket>";
    timeval timeout{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t got = 0;
        while (!is_complete(answer) && (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(socket);
    return answer;
}

}  // namespace vantorr::web::test_support
