// The gate on real loopback sockets, with an answerer that echoes the request
// line: heads bounded in size and time, connections in number, and a worker
// pool that only ever sees complete requests.

#include "connection_gate.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vantorr::web {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The exact bytes handed to the gate as its too_large_answer, so a refusal can be compared byte
// for byte.
const std::string kTooLarge = "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n\r\n";

// Answers each request with its request line as the body; "/slow" takes 200 ms.
AfterAnswer echo_request_line(Connection& connection, std::atomic<int>& answered) {
    // Uses a fresh HeadProgress on each call and erases only the scanned head, so pipelined bytes
    // after it stay in received for the next answer.
    HeadProgress progress;
    const auto scan = scan_request_head(connection.received, progress);
    const std::string line = connection.received.substr(0, connection.received.find("\r\n"));
    connection.received.erase(0, scan.length);
    // The 200 ms delay lets the pipelining test show that later requests on the same connection
    // wait behind this one.
    if (line.find("/slow") != std::string::npos) std::this_thread::sleep_for(200ms);
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(line.size()) + "\r\n\r\n" + line;
    // Counted before sending, so a test that has read the answer already sees the raised count.
    ++answered;
    ::send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    // Always keeps the connection open, so any close the tests observe comes from the gate's own
    // limits.
    return AfterAnswer::KeepOpen;
}

class Client {
public:
    explicit Client(std::uint16_t port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // connected_ records only whether connect succeeded; the caps test uses it to skip when a
        // second loopback address cannot be used.
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything that arrives until `until` is in it, the peer closes, or the time is up.
    std::string receive(std::chrono::milliseconds timeout, const std::string& until = "") {
        std::string got;
        const auto deadline = Clock::now() + timeout;
        // With an empty `until`, it reads until the time is up or the peer closes, which
        // closed_by_server relies on.
        while (until.empty() || got.find(until) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd target{fd_, POLLIN, 0};
            // Leaves on the deadline, a poll timeout or a poll error; a recv result of 0 or less
            // then marks the connection as closed by the server.
            if (left.count() <= 0 || ::poll(&target, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    // True when the server has closed the connection (within `timeout`).
    bool closed_by_server(std::chrono::milliseconds timeout) {
        // Whatever arrives is discarded; closed_ is never reset once set.
        receive(timeout);
        return closed_;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

class GateTest : public ::testing::Test {
protected:
    void start(GateSettings settings) {
        // Port 0 lets the system choose a free port, which bound_port reads back for the clients.
        auto listening = listen_on_loopback("127.0.0.1", 0);
        ASSERT_TRUE(listening) << listening.error();
        port_ = bound_port(listening.value());
        settings.too_large_answer = kTooLarge;
        gate_ = std::make_unique<ConnectionGate>(std::vector<int>{listening.value()}, std::move(settings),
                                                 [this](Connection& c, bool) { return echo_request_line(c, answered_); });
        gate_->start();
    }
    std::string get(Client& client, const std::string& path) {
        client.send("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        // Waits up to 2 s for the echoed request line, which ends with the path followed by "
        // HTTP/1.1".
        return client.receive(2s, path + " HTTP/1.1");
    }

    std::uint16_t port_ = 0;
    std::atomic<int> answered_{0};
    std::unique_ptr<ConnectionGate> gate_;
};

TEST_F(GateTest, SilentAndTricklingClientsHoldNoWorker) {
    GateSettings settings;
    settings.workers = 2;
    start(settings);
    std::vector<std::unique_ptr<Client>> idle;
    // 64 idle connections, every other one with an unfinished head; with only 2 workers, the
    // player must still be answered within 500 ms and be the only request answered.
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<Client>(port_));
        if (i % 2) idle.back()->send("GET /never-ends HTTP/1.1\r\nX-Trickle: 1\r\n");
    }
    Client player(port_);
    const auto began = Clock::now();
    EXPECT_NE(get(player, "/api/state").find("GET /api/state HTTP/1.1"), std::string::npos);
    EXPECT_LT(Clock::now() - began, 500ms);
    EXPECT_EQ(answered_, 1);
}

TEST_F(GateTest, AHeadMustArriveWholeBeforeItsDeadline) {
    GateSettings settings;
    settings.head_timeout = 300ms;
    start(settings);
    Client silent(port_);
    Client trickling(port_);
    // kept_alive completes one request and then sends nothing, so it is waiting for a new head
    // like the silent client.
    Client kept_alive(port_);
    EXPECT_FALSE(get(kept_alive, "/first").empty());
    for (int i = 0; i < 4; ++i) {
        trickling.send("X-Byte: " + std::to_string(i) + "\r\n");
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(silent.closed_by_server(1s));
    EXPECT_TRUE(trickling.closed_by_server(1s));
    EXPECT_TRUE(kept_alive.closed_by_server(1s)) << "an idle kept-alive connection waits no longer than a new one";
    EXPECT_EQ(answered_, 1);
}

TEST_F(GateTest, AHeadPastItsBoundsIsAnswered431AndClosed) {
    GateSettings settings;
    start(settings);
    const struct {
        const char* why;
        std::string head;
    } cases[] = {
        {"too many lines", [] {
             std::string head = "GET / HTTP/1.1\r\n";
             for (std::size_t i = 0; i < kMaxHeadLines; ++i) head += "X-Line: " + std::to_string(i) + "\r\n";
             return head + "\r\n";
         }()},
        {"one long cookie", "GET / HTTP/1.1\r\nCookie: " + std::string(kMaxHeadBytes, 'c') + "\r\n\r\n"},
        {"a flood of 4 MB without an end", "GET / HTTP/1.1\r\n" + std::string(4 << 20, 'x')},
    };
    for (const auto& row : cases) {
        Client client(port_);
        client.send(row.head);
        EXPECT_EQ(client.receive(2s, "\r\n\r\n"), kTooLarge) << row.why;
        EXPECT_TRUE(client.closed_by_server(2s)) << row.why;
    }
    // None of the refused heads reached the answerer, and a new connection afterwards is still
    // served.
    EXPECT_EQ(answered_, 0);
    Client after(port_);
    EXPECT_FALSE(get(after, "/still-serving").empty());
}

TEST_F(GateTest, AFullTableMakesRoomForANewcomer) {
    GateSettings settings;
    // Room for 4 connections in all and 3 from any one address; the 20 ms pauses give the crowd a
    // definite arrival order.
    settings.caps = ConnectionCaps{.total = 4, .per_client = 3};
    start(settings);
    // Three silent clients from one address: the third reaches its cap.
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < 3; ++i) {
        crowd.push_back(std::make_unique<Client>(port_));
        std::this_thread::sleep_for(20ms);
    }
    // A fourth from the same address: its own oldest gives way.
    Client fourth(port_);
    EXPECT_TRUE(crowd[0]->closed_by_server(1s));
    EXPECT_FALSE(get(fourth, "/fourth").empty());

    // Two more addresses: the second finds the table full (4), and the
    // longest waiting of all gives way.
    Client fifth(port_, "127.0.0.2");
    if (!fifth.connected()) GTEST_SKIP() << "127.0.0.2 is not a loopback address here";
    std::this_thread::sleep_for(20ms);
    Client other(port_, "127.0.0.3");
    EXPECT_TRUE(crowd[1]->closed_by_server(1s));
    EXPECT_FALSE(crowd[2]->closed_by_server(100ms));
    EXPECT_FALSE(get(other, "/other").empty());
}

TEST_F(GateTest, PipelinedRequestsAreAnsweredInOrderOnOneConnection) {
    GateSettings settings;
    // Four requests are sent at once with a limit of three per connection: /slow, /b and /c must
    // come back in that order despite /slow's delay, and /d is never answered.
    settings.max_requests_per_connection = 3;
    start(settings);
    Client client(port_);
    client.send("GET /slow HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\nGET /c HTTP/1.1\r\n\r\nGET /d HTTP/1.1\r\n\r\n");
    const auto answers = client.receive(3s, "GET /c HTTP/1.1");
    const auto first = answers.find("GET /slow");
    const auto second = answers.find("GET /b");
    const auto third = answers.find("GET /c");
    ASSERT_NE(first, std::string::npos) << answers;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // The third was the last this connection may carry.
    EXPECT_TRUE(client.closed_by_server(1s));
    EXPECT_EQ(answered_, 3);
}

TEST_F(GateTest, StopEndsEveryThreadAndRefusesNewConnections) {
    GateSettings settings;
    start(settings);
    Client waiting(port_);
    // After stop, the open connection is expected to be closed and the listening socket gone, so a
    // later connect fails.
    gate_->stop();
    EXPECT_TRUE(waiting.closed_by_server(1s));
    Client late(port_);
    EXPECT_FALSE(late.connected());
    gate_->stop();  // a second stop is harmless
}

}  // namespace
}  // namespace vantorr::web
