/*
 * Lets the HTTP library read one request from a gate connection and write its answer, with every
 * wait bounded by the one deadline given at construction. `read` serves the bytes already in
 * `received` before it touches the socket, and the destructor erases the consumed prefix. `write`
 * keeps a copy of the answer's first bytes, up to 16 KiB, for `answer_closes_connection` to
 * search.
 */
#include "gate_stream.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantorr::web {

namespace {

// The library writes its answer heads well under this; a longer head is not
// looked into.
constexpr std::size_t kAnswerHeadLimit = 16 * 1024;

}  // namespace

GateStream::GateStream(Connection& connection, std::chrono::steady_clock::time_point deadline)
    : connection_(connection), deadline_(deadline) {}

GateStream::~GateStream() { connection_.received.erase(0, read_position_); }

bool GateStream::wait_for(short events) const {
    while (true) {
        // The time left is recomputed on each pass, so a poll interrupted by a signal retries
        // without extending the deadline; less than a whole millisecond left counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd target{connection_.fd, events, 0};
        const int ready = ::poll(&target, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready == 0 || errno != EINTR) return false;
    }
}

bool GateStream::is_readable() const {
    return read_position_ < connection_.received.size() || wait_for(POLLIN);
}

bool GateStream::is_writable() const { return wait_for(POLLOUT); }

ssize_t GateStream::read(char* ptr, size_t size) {
    // Buffered bytes are served without any wait, even once the deadline has passed.
    if (read_position_ < connection_.received.size()) {
        const auto count = std::min(size, connection_.received.size() - read_position_);
        std::memcpy(ptr, connection_.received.data() + read_position_, count);
        read_position_ += count;
        return static_cast<ssize_t>(count);
    }
    if (!wait_for(POLLIN)) return -1;
    while (true) {
        const auto got = ::recv(connection_.fd, ptr, size, 0);
        if (got >= 0 || errno != EINTR) return got;
    }
}

ssize_t GateStream::write(const char* ptr, size_t size) {
    if (!answer_head_complete_ && answer_head_.size() < kAnswerHeadLimit) {
        answer_head_.append(ptr, std::min(size, kAnswerHeadLimit - answer_head_.size()));
        const auto end = answer_head_.find("\r\n\r\n");
        answer_head_complete_ = end != std::string::npos;
        // "100 Continue" comes before the real answer's head (and may share a write with nothing else).
        if (answer_head_complete_ && answer_head_.starts_with("HTTP/1.1 1")) {
            // Dropping the interim head leaves whatever followed it, which may already hold the
            // final head, so completeness is checked again.
            answer_head_.erase(0, end + 4);
            answer_head_complete_ = answer_head_.find("\r\n\r\n") != std::string::npos;
        }
    }
    std::size_t sent = 0;
    while (sent < size) {
        if (!wait_for(POLLOUT)) return -1;
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE. A deadline passing
        // mid-answer returns -1 even when part of the answer was sent.
        const auto result = ::send(connection_.fd, ptr + sent, size - sent, MSG_NOSIGNAL);
        if (result < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return -1;
        }
        sent += static_cast<std::size_t>(result);
    }
    return static_cast<ssize_t>(size);
}

void GateStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = connection_.peer_address;
    port = connection_.peer_port;
}

void GateStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip.clear();
    port = 0;
}

socket_t GateStream::socket() const { return connection_.fd; }

bool GateStream::answer_closes_connection() const {
    const auto end = answer_head_.find("\r\n\r\n");
    // Keeping the head's last CRLF lets the pattern match the final header line, and the pattern's
    // leading CRLF keeps the status line from matching; an incomplete head is searched as far as
    // it was recorded.
    const auto head = std::string_view(answer_head_).substr(0, end == std::string::npos ? answer_head_.size() : end + 2);
    return head.find("\r\nConnection: close\r\n") != std::string_view::npos;
}

}  // namespace vantorr::web
