#pragma once
// The HTTP library's view of one request on a gate connection: first the
// bytes the gate has already received (a complete head, perhaps more), then
// the socket, with one deadline for the rest of the exchange (the body and
// the answer). Consumed bytes leave `received` when the stream ends, so that
// whatever follows (a pipelined request) stays for the next one.

#include <httplib.h>

#include <chrono>
#include <string>

#include "connection_gate.hpp"

namespace vantorr::web {

class GateStream final : public httplib::Stream {
public:
    GateStream(Connection& connection, std::chrono::steady_clock::time_point deadline);
    ~GateStream() override;

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

    // The answer's head said "Connection: close": the request's body may be
    // unread, so the connection must not carry another request.
    bool answer_closes_connection() const;

private:
    // Waits until the socket is ready for `events` or the deadline passes.
    bool wait_for(short events) const;

    Connection& connection_;
    std::chrono::steady_clock::time_point deadline_;
    std::size_t read_position_ = 0;
    std::string answer_head_;  // the first bytes written, up to the end of the head
    bool answer_head_complete_ = false;
};

}  // namespace vantorr::web
