/*
 * Accepts TCP connections on the listening sockets and keeps them in a table that only the gate
 * thread changes. The gate thread reads each request head through epoll until the head is
 * complete, too large or timed out. A complete head moves its connection into a queue that worker
 * threads take from under the shared mutex. A worker runs the answerer, then puts the connection
 * on the hand-back list and writes the eventfd, so the gate thread re-watches or closes it. stop()
 * ends the gate thread first, then drains the workers, then closes every descriptor.
 */
#include "connection_gate.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace vantorr::web {

namespace {

using Clock = std::chrono::steady_clock;

// epoll tags below this are the wake-up event and the listening sockets;
// connection ids start here.
constexpr std::uint64_t kWakeTag = 0;
// Listener i is registered with tag 1 + i. run_gate treats every tag below kFirstConnectionId as a
// listener, so the tags of listeners and connections never meet while there are fewer than 999
// listeners.
constexpr std::uint64_t kFirstListenerTag = 1;
// Each accepted connection takes the next id, and that id is both its key in the table and its
// epoll tag.
constexpr std::uint64_t kFirstConnectionId = 1'000;

// How often timeouts are looked for: the precision of every deadline.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);
// After a 431 the client is still sending; what it sends is read and dropped
// for a moment, so that closing does not reset the connection before the
// client has read the answer.
constexpr auto kDrainTime = std::chrono::seconds(1);
// A draining connection is closed once one read reaches what is left of this budget, so under 1
// MiB is ever read and dropped.
constexpr std::size_t kDrainBytes = 1024 * 1024;
// The buffer on_readable reads into, on the stack, once per recv call.
constexpr std::size_t kReadChunk = 16 * 1024;

std::string os_error_text(int error) { return std::generic_category().message(error); }

struct PeerAddress {
    std::string client;  // address bytes
    std::string text;
    int port = 0;
};

// The client key is the raw 4 or 16 address bytes without the port, so the per-client counts group
// every connection from one address together.
PeerAddress peer_of(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        return {std::string(reinterpret_cast<const char*>(&v6.sin6_addr), sizeof v6.sin6_addr), text,
                ntohs(v6.sin6_port)};
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    return {std::string(reinterpret_cast<const char*>(&v4.sin_addr), sizeof v4.sin_addr), text, ntohs(v4.sin_port)};
}

}  // namespace

// An address containing ':' is taken as IPv6. The socket is created non-blocking and
// close-on-exec, and its descriptor is returned to the caller.
Result<int> listen_on_loopback(const std::string& address, std::uint16_t port) {
    const bool v6 = address.find(':') != std::string::npos;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(os_error_text(errno));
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
    // errno is saved before close, because close can overwrite it.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 || ::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(os_error_text(error));
    }
    return fd;
}

// Returns 0 when getsockname fails. Otherwise it returns the port actually bound, which differs
// from the one asked for when that was 0.
std::uint16_t bound_port(int listening_socket) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (::getsockname(listening_socket, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return 0;
    if (storage.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(storage).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(storage).sin_port);
}

struct ConnectionGate::State {
    GateSettings settings;
    Answerer answer;
    std::vector<int> listeners;
    int epoll = -1;
    int wake = -1;  // an eventfd: hand-backs and stop

    // Gate thread only.
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> table;
    // Open connections per client key. An entry is erased when its count reaches zero, so the map
    // holds only clients with at least one connection.
    std::unordered_map<std::string, std::size_t> per_client;
    std::uint64_t next_id = kFirstConnectionId;
    // Set while the listeners are out of epoll. The next sweep, at most 100 ms later, adds them
    // back.
    bool accepting_paused = false;

    // Shared between the gate thread and the workers.
    std::mutex mutex;
    std::condition_variable work_ready;
    // Connections whose head is complete, answered first in, first out.
    std::deque<Connection*> work;
    // Set by stop(). Workers keep taking from the queue and return only once it is also empty.
    bool work_closed = false;
    // Answered connections and what each worker decided, waiting for the gate thread under the
    // mutex.
    std::vector<std::pair<Connection*, AfterAnswer>> handed_back;

    // Adds 1 to the eventfd counter. Several writes before the gate thread wakes merge into one
    // readiness, and take_back handles every entry at once.
    void wake_gate() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }

    // ---- the table ----------------------------------------------------------------

    void close_connection(std::uint64_t id) {
        // An id that is no longer in the table is ignored, so a second close of the same
        // connection does nothing.
        const auto found = table.find(id);
        if (found == table.end()) return;
        Connection& connection = *found->second;
        // A queued connection was already removed from epoll by hand_over, so there is nothing to
        // delete for it.
        if (connection.state != Connection::State::Queued) ::epoll_ctl(epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
        ::close(connection.fd);
        // The client's count drops with each close, and the map entry goes once no connection of
        // that client is left.
        if (auto count = per_client.find(connection.client); count != per_client.end() && --count->second == 0) {
            per_client.erase(count);
        }
        table.erase(found);
    }

    // A snapshot for the admission rule. The third field is true unless the connection is queued
    // for a worker.
    std::vector<OpenConnection> open_connections() const {
        std::vector<OpenConnection> open;
        open.reserve(table.size());
        for (const auto& [id, connection] : table) {
            open.push_back(OpenConnection{id, connection->client, connection->state != Connection::State::Queued,
                                          connection->signed_in, connection->since});
        }
        return open;
    }

    // Room for one more connection from `client`: at a full table, the
    // admission rule picks who gives way.
    bool make_room(const std::string& client) {
        // Crowded means the table is at its total cap, or this client is at its own cap. Example:
        // with a per-client cap of 4 and 4 open, admit decides, may name one connection to close
        // first, and says whether the new one gets in.
        const auto count = per_client.find(client);
        const bool crowded = table.size() >= settings.caps.total ||
                             (count != per_client.end() && count->second >= settings.caps.per_client);
        if (!crowded) return true;
        const auto open = open_connections();
        const auto admission = admit(open, client, settings.caps);
        if (admission.close_first) close_connection(*admission.close_first);
        return admission.admitted;
    }

    void accept_from(int listener) {
        // Accepts until the backlog is empty, so one listener event can take in several
        // connections.
        while (true) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&address), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Each of these errors means descriptors or memory ran out. Retrying at once would
                // only fail again, so the listeners are paused.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) pause_accepting();
                return;  // EAGAIN: none left; anything else: the next wake-up tries again
            }
            // The HTTP library answers 500 on a descriptor select() cannot watch.
            if (fd >= FD_SETSIZE) {
                ::close(fd);
                // The accepted descriptor is dropped and the loop goes on to the next pending
                // connection.
                continue;
            }
            auto peer = peer_of(address);
            if (!make_room(peer.client)) {
                ::close(fd);
                continue;
            }
            int yes = 1;
            // An answer's head and body are written separately; without this
            // the body waits for the client's delayed acknowledgement.
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto connection = std::make_unique<Connection>();
            connection->fd = fd;
            connection->peer_address = std::move(peer.text);
            connection->peer_port = peer.port;
            connection->id = next_id++;
            connection->client = std::move(peer.client);
            connection->since = Clock::now();
            // Counted only after make_room admitted the connection, and decremented again in
            // close_connection.
            ++per_client[connection->client];
            Connection& added = *connection;
            // The table owns the connection from here; `added` stays valid because the object is
            // held by unique_ptr and does not move.
            table.emplace(added.id, std::move(connection));
            watch(added);
        }
    }

    // Out of descriptors: stop listening for new connections until the next
    // sweep, instead of being woken for them without end.
    void pause_accepting() {
        // Removing the listeners stops the level-triggered wake-ups for connections that cannot be
        // accepted.
        for (const int listener : listeners) ::epoll_ctl(epoll, EPOLL_CTL_DEL, listener, nullptr);
        accepting_paused = true;
    }

    void resume_accepting() {
        // Registers each listener under its index tag. The constructor uses this too, for the
        // first registration.
        for (std::size_t i = 0; i < listeners.size(); ++i) {
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = kFirstListenerTag + i;
            ::epoll_ctl(epoll, EPOLL_CTL_ADD, listeners[i], &event);
        }
        accepting_paused = false;
    }

    // ---- request heads ---------------------------------------------------------------

    void watch(Connection& connection) {
        // Level-triggered EPOLLIN, tagged with the connection's id, which run_gate looks up in the
        // table.
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = connection.id;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, connection.fd, &event);
    }

    // Looks at what has arrived: a complete head goes to a worker, one past
    // the bounds is answered 431; anything else waits for more.
    void examine_head(Connection& connection) {
        // connection.head is carried between calls on the same request and reset in take_back for
        // the next one.
        const auto scan = scan_request_head(connection.received, connection.head, settings.head_limits);
        if (scan.state == HeadState::Complete) {
            hand_over(connection);
        } else if (scan.state == HeadState::TooLarge) {
            refuse_too_large(connection);
        }
    }

    // Leaving epoll before the connection is queued means the gate thread gets no events for it
    // while a worker has it.
    void hand_over(Connection& connection) {
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, connection.fd, nullptr);
        connection.state = Connection::State::Queued;
        {
            std::lock_guard lock(mutex);
            work.push_back(&connection);
        }
        // One worker per queued connection is woken.
        work_ready.notify_one();
    }

    // The answer is sent once and a partial send is not retried. SHUT_WR sends the FIN, the
    // received bytes are freed by the swap, and since is reset so the drain time counts from now.
    void refuse_too_large(Connection& connection) {
        const auto& answer = settings.too_large_answer;
        [[maybe_unused]] const auto sent = ::send(connection.fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::shutdown(connection.fd, SHUT_WR);
        std::string().swap(connection.received);
        connection.state = Connection::State::Draining;
        connection.since = Clock::now();
        connection.drain_budget = kDrainBytes;
    }

    // Reads until EAGAIN. A read of 0 bytes (the peer closed) or any error other than EINTR closes
    // the connection.
    void on_readable(Connection& connection) {
        char chunk[kReadChunk];
        while (true) {
            const auto got = ::recv(connection.fd, chunk, sizeof chunk, 0);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close_connection(connection.id);
                return;
            }
            const auto size = static_cast<std::size_t>(got);
            if (connection.state == Connection::State::Draining) {
                // Example: with the full 1 MiB budget and 16 KiB reads, the 64th read equals what
                // is left and closes the connection.
                if (size >= connection.drain_budget) {
                    close_connection(connection.id);
                    return;
                }
                connection.drain_budget -= size;
                continue;
            }
            connection.received.append(chunk, size);
            examine_head(connection);
            // Stops once the connection is queued or draining. If queued, any further bytes stay
            // in the socket for the worker or for the next head.
            if (connection.state != Connection::State::Waiting) return;
        }
    }

    // ---- hand-backs and time -----------------------------------------------------------

    void take_back() {
        // Reading the eventfd resets its counter. The list is swapped out under the lock, so
        // closing and re-watching run without holding the mutex.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wake, &count, sizeof count);
        std::vector<std::pair<Connection*, AfterAnswer>> returned;
        {
            std::lock_guard lock(mutex);
            returned.swap(handed_back);
        }
        for (const auto& [connection, after] : returned) {
            if (after == AfterAnswer::Close) {
                close_connection(connection->id);
                continue;
            }
            // since is reset, so the head timeout of the next request counts from this hand-back
            // and not from the accept.
            connection->state = Connection::State::Waiting;
            connection->since = Clock::now();
            connection->head = HeadProgress{};
            watch(*connection);
            // A client may have sent its next request already.
            examine_head(*connection);
        }
    }

    // Ids are collected first because close_connection erases from the table, which would break
    // the iteration.
    void sweep(Clock::time_point now) {
        std::vector<std::uint64_t> expired;
        for (const auto& [id, connection] : table) {
            // For a waiting connection, age counts from the accept or the last hand-back. The
            // whole head, not just the gap between reads, must arrive within head_timeout.
            const auto age = now - connection->since;
            if ((connection->state == Connection::State::Waiting && age > settings.head_timeout) ||
                (connection->state == Connection::State::Draining && age > kDrainTime)) {
                expired.push_back(id);
            }
        }
        for (const auto id : expired) close_connection(id);
        // This is where a pause from accept_from ends, at most one sweep interval later.
        if (accepting_paused) resume_accepting();
    }

    // Queued connections are left alone: their workers still answer them and hand them back.
    void close_waiting_connections() {
        std::vector<std::uint64_t> waiting;
        for (const auto& [id, connection] : table) {
            if (connection->state != Connection::State::Queued) waiting.push_back(id);
        }
        for (const auto id : waiting) close_connection(id);
    }

    // After one call the table is empty, the listeners are cleared and the descriptors are set to
    // -1. stop() and the destructor can both call it, and the second call closes nothing again.
    void close_everything() {
        while (!table.empty()) close_connection(table.begin()->first);
        for (const int listener : listeners) ::close(listener);
        listeners.clear();
        if (epoll >= 0) ::close(epoll);
        if (wake >= 0) ::close(wake);
        epoll = wake = -1;
    }
};

// The eventfd is registered under tag 0, and resume_accepting registers the listeners under their
// index tags.
ConnectionGate::ConnectionGate(std::vector<int> listening_sockets, GateSettings settings, Answerer answer)
    : state_(std::make_unique<State>()) {
    state_->settings = std::move(settings);
    state_->answer = std::move(answer);
    state_->listeners = std::move(listening_sockets);
    state_->epoll = ::epoll_create1(EPOLL_CLOEXEC);
    state_->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kWakeTag;
    ::epoll_ctl(state_->epoll, EPOLL_CTL_ADD, state_->wake, &event);
    state_->resume_accepting();
}

// stop() returns at once when it has already run. close_everything then finds nothing left to
// close.
ConnectionGate::~ConnectionGate() {
    stop();
    state_->close_everything();
}

// Every thread captures this, so the gate must outlive them, which stop() ensures by joining them
// all.
void ConnectionGate::start() {
    gate_thread_ = std::thread([this] { run_gate(); });
    for (std::size_t i = 0; i < state_->settings.workers; ++i) workers_.emplace_back([this] { run_worker(); });
}

// The order matters. stopping_ and the wake make epoll_wait return, and the gate thread is joined
// before the queue closes. Workers then finish what is queued and are joined. Their last
// hand-backs are never taken, so close_everything closes those connections from the table.
void ConnectionGate::stop() {
    if (stopped_) return;
    stopped_ = true;
    stopping_ = true;
    state_->wake_gate();
    if (gate_thread_.joinable()) gate_thread_.join();
    {
        std::lock_guard lock(state_->mutex);
        state_->work_closed = true;
    }
    state_->work_ready.notify_all();
    for (auto& worker : workers_) worker.join();
    workers_.clear();
    state_->close_everything();
}

// epoll_wait waits only until the next sweep, with the timeout clamped at 0 once the sweep is
// overdue.
void ConnectionGate::run_gate() {
    State& state = *state_;
    auto next_sweep = Clock::now() + kSweepInterval;
    epoll_event events[64];
    while (!stopping_) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_sweep - Clock::now());
        const int ready = ::epoll_wait(state.epoll, events, 64, static_cast<int>(std::max<long>(0, wait.count())));
        // stopping_ is checked on each event, so a stop ends the batch early.
        for (int i = 0; i < ready && !stopping_; ++i) {
            const std::uint64_t tag = events[i].data.u64;
            if (tag == kWakeTag) {
                state.take_back();
            } else if (tag < kFirstConnectionId) {
                state.accept_from(state.listeners[tag - kFirstListenerTag]);
            } else if (const auto found = state.table.find(tag); found != state.table.end()) {
                state.on_readable(*found->second);
            }
        }
        if (const auto now = Clock::now(); now >= next_sweep) {
            state.sweep(now);
            next_sweep = now + kSweepInterval;
        }
    }
    // New connections now fail at once instead of waiting in the backlog.
    for (const int listener : state.listeners) ::close(listener);
    state.listeners.clear();
    state.close_waiting_connections();
}

// Returns only when the queue is closed and empty, so connections queued before stop() are still
// answered.
void ConnectionGate::run_worker() {
    State& state = *state_;
    while (true) {
        Connection* connection = nullptr;
        {
            std::unique_lock lock(state.mutex);
            state.work_ready.wait(lock, [&] { return !state.work.empty() || state.work_closed; });
            if (state.work.empty()) return;
            connection = state.work.front();
            state.work.pop_front();
        }
        // Example: with max_requests_per_connection at 100 and 99 answered, 99 + 1 >= 100 makes
        // this the last request. Every request during a stop is the last one too.
        const bool last =
            stopping_ || connection->requests_answered + 1 >= state.settings.max_requests_per_connection;
        auto after = state.answer(*connection, last);
        connection->requests_answered += 1;
        // The answerer was told this answer is the last, and whatever it returns, the connection
        // is closed.
        if (last) after = AfterAnswer::Close;
        {
            std::lock_guard lock(state.mutex);
            state.handed_back.emplace_back(connection, after);
        }
        // The gate thread wakes to take the connection back, since only that thread may touch the
        // table or epoll.
        state.wake_gate();
    }
}

}  // namespace vantorr::web
