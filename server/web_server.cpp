#include "web_server.hpp"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "assets.hpp"
#include "connection_table.hpp"
#include "loopback_listener.hpp"

namespace vantorr::web {
namespace {

using Clock = std::chrono::steady_clock;

// Threads of the engine per listening address: they only read requests and
// write answers, never wait for a command.
constexpr unsigned kEngineThreads = 2;
// Threads that answer requests, off the engine's loop: a command may wait
// for the world's lock while an action or the autosave writes the save.
constexpr std::size_t kAnswerThreads = 2;
// The engine's memory per connection, which also bounds the request head it
// will hold: room for a head past kMaxHeadBytes, whose 431 is then ours, and
// for the answer's head. A larger head is answered 431 by the engine itself.
// The engine zeroes a connection's reading space once it has answered a
// request, so this much is resident for each such connection left open.
constexpr std::size_t kConnectionMemory = 2 * kMaxHeadBytes + 16 * 1024;

// The engine's own ceiling on connections, above the table's: connections
// already cut stay counted by the engine until it has closed them.
constexpr unsigned kEngineConnectionLimit = 2 * kMaxConnections;
// How often deadlines are looked for: the precision of every deadline.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);

}  // namespace

// One request from its head to its answer. A request is answered by an
// answer thread while its connection is suspended; the engine then hands
// the answer over when it resumes the connection.
struct RequestInProgress {
    ReceivedRequest request;
    std::optional<WebAnswer> answer;
};

struct WebServer::Engine {
    Routes routes;
    ConnectionTable connections{[](int socket) { ::shutdown(socket, SHUT_RDWR); }};
    std::vector<MHD_Daemon*> daemons;

    // Requests waiting for an answer thread.
    std::vector<std::thread> answer_threads;
    std::mutex work_mutex;
    std::condition_variable work_ready;
    std::deque<std::function<void()>> work;
    bool work_closed = false;

    std::thread sweeper;
    std::mutex sweeper_mutex;
    std::condition_variable sweeper_wake;
    bool stopping = false;

    void sweep_until_stopped() {
        std::unique_lock lock(sweeper_mutex);
        while (!sweeper_wake.wait_for(lock, kSweepInterval, [this] { return stopping; })) {
            connections.cut_expired(Clock::now());
        }
    }

    // Runs `job` on an answer thread; false once stopping, when the caller
    // answers on its own thread instead.
    bool hand_over(std::function<void()> job) {
        {
            const std::lock_guard lock(work_mutex);
            if (work_closed) return false;
            work.push_back(std::move(job));
        }
        work_ready.notify_one();
        return true;
    }

    void answer_until_closed() {
        while (true) {
            std::function<void()> job;
            {
                std::unique_lock lock(work_mutex);
                work_ready.wait(lock, [this] { return !work.empty() || work_closed; });
                if (work.empty()) return;
                job = std::move(work.front());
                work.pop_front();
            }
            job();
        }
    }

    void stop() {
        // Every request handed over is answered and its connection resumed
        // before the engine stops: it cannot stop with one suspended.
        {
            const std::lock_guard lock(work_mutex);
            work_closed = true;
        }
        work_ready.notify_all();
        for (auto& thread : answer_threads) thread.join();
        answer_threads.clear();
        for (auto* daemon : daemons) MHD_stop_daemon(daemon);
        daemons.clear();
        {
            const std::lock_guard lock(sweeper_mutex);
            stopping = true;
        }
        sweeper_wake.notify_all();
        if (sweeper.joinable()) sweeper.join();
    }
};

namespace {

using Engine = WebServer::Engine;

// ---- what the engine read -----------------------------------------------------------

MHD_Result collect_value(void* into, MHD_ValueKind, const char* name, size_t name_size, const char* value,
                         size_t value_size) {
    static_cast<std::vector<NamedValue>*>(into)->push_back(
        {std::string(name, name_size), value ? std::string(value, value_size) : std::string()});
    return MHD_YES;
}

ReceivedRequest read_head(MHD_Connection* connection, const char* url, const char* method) {
    ReceivedRequest request{method, url, {}, {}, 0, {}};
    MHD_get_connection_values_n(connection, MHD_HEADER_KIND, &collect_value, &request.headers);
    MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, &collect_value, &request.query);
    if (const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE)) {
        request.head_bytes = info->header_size;
    }
    return request;
}

// The peer's address bytes: the key of the per-client limit.
std::string client_of(const sockaddr* address) {
    if (address && address->sa_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return std::string(reinterpret_cast<const char*>(&v6), sizeof v6);
    }
    if (address && address->sa_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
        return std::string(reinterpret_cast<const char*>(&v4), sizeof v4);
    }
    return {};
}

ConnectionId id_of(void* socket_context) { return reinterpret_cast<std::uintptr_t>(socket_context); }

ConnectionId id_of(MHD_Connection* connection) {
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? id_of(info->socket_context) : 0;
}

// ---- answers ----------------------------------------------------------------------------

void free_made_body(void* body) { delete static_cast<std::string*>(body); }

MHD_Response* response_for(AnswerBody& body) {
    if (auto* made = std::get_if<std::string>(&body)) {
        auto* owned = new std::string(std::move(*made));
        auto* response =
            MHD_create_response_from_buffer_with_free_callback_cls(owned->size(), owned->data(), &free_made_body, owned);
        if (!response) delete owned;
        return response;
    }
    const auto stored = std::get<std::string_view>(body);
    return MHD_create_response_from_buffer(stored.size(), const_cast<char*>(stored.data()), MHD_RESPMEM_PERSISTENT);
}

MHD_Result send_answer(MHD_Connection* connection, WebAnswer answer) {
    auto* response = response_for(answer.body);
    if (!response) return MHD_NO;  // out of memory: the engine closes the connection
    for (const auto& header : answer.headers) {
        MHD_add_response_header(response, header.name.c_str(), header.value.c_str());
    }
    if (answer.closes_connection) MHD_add_response_header(response, "Connection", "close");
    const auto queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
}

// ---- the engine's callbacks -------------------------------------------------------------

void on_connection(void* engine_pointer, MHD_Connection* connection, void** socket_context,
                   MHD_ConnectionNotificationCode code) {
    auto& engine = *static_cast<Engine*>(engine_pointer);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        engine.connections.closed(id_of(*socket_context));
        return;
    }
    const auto* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const auto* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!socket) return;
    const auto id = engine.connections.open(socket->connect_fd, client_of(peer ? peer->client_addr : nullptr),
                                            Clock::now());
    *socket_context = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

// Called once when a request's head has arrived, once per piece of its body,
// once more when all of it is in, and again when its answer is ready.
MHD_Result on_request(void* engine_pointer, MHD_Connection* connection, const char* url, const char* method,
                      const char*, const char* upload_data, size_t* upload_data_size, void** request_slot) {
    auto& engine = *static_cast<Engine*>(engine_pointer);
    const auto id = id_of(connection);
    auto* in_progress = static_cast<RequestInProgress*>(*request_slot);
    if (!in_progress) {
        engine.connections.head_received(id, Clock::now());
        auto received = std::make_unique<RequestInProgress>(RequestInProgress{read_head(connection, url, method), {}});
        const auto& policy = engine.routes.policy;
        if (shows_session(received->request, policy)) engine.connections.signed_in(id);
        if (auto refusal = refuse_head(received->request, policy)) return send_answer(connection, std::move(*refusal));
        *request_slot = received.release();
        return MHD_YES;
    }
    if (*upload_data_size != 0) {
        // The declared length was checked before the body was read; a body
        // that outgrows it anyway ends the connection.
        if (!append_body(in_progress->request, std::string_view(upload_data, *upload_data_size))) return MHD_NO;
        *upload_data_size = 0;
        return MHD_YES;
    }
    if (!in_progress->answer) {
        const auto carried_before = engine.connections.answering(id);
        auto answer_it = [&engine, in_progress, carried_before] {
            in_progress->answer = answer_request(in_progress->request, engine.routes);
            if (carried_before + 1 >= kMaxRequestsPerConnection) in_progress->answer->closes_connection = true;
        };
        // The page's files and the sign-in wait for nothing: answered here,
        // they never queue before the player's commands.
        if (!is_api_path(in_progress->request.path)) {
            answer_it();
            return send_answer(connection, std::move(*in_progress->answer));
        }
        MHD_suspend_connection(connection);
        if (engine.hand_over([answer_it, connection]() mutable {
                answer_it();
                MHD_resume_connection(connection);
            })) {
            return MHD_YES;
        }
        MHD_resume_connection(connection);
        answer_it();
    }
    return send_answer(connection, std::move(*in_progress->answer));
}

void on_request_ended(void* engine_pointer, MHD_Connection* connection, void** request_slot,
                      MHD_RequestTerminationCode) {
    delete static_cast<RequestInProgress*>(*request_slot);
    *request_slot = nullptr;
    static_cast<Engine*>(engine_pointer)->connections.request_ended(id_of(connection), Clock::now());
}

MHD_Daemon* start_daemon(Engine& engine, int listening_socket) {
    // No error log: the program writes nothing in normal operation.
    return MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &on_request, &engine,
        MHD_OPTION_LISTEN_SOCKET, listening_socket,
        MHD_OPTION_THREAD_POOL_SIZE, kEngineThreads,
        MHD_OPTION_CONNECTION_LIMIT, kEngineConnectionLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kExchangeTimeout.count()),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_NOTIFY_CONNECTION, &on_connection, &engine,
        MHD_OPTION_NOTIFY_COMPLETED, &on_request_ended, &engine,
        MHD_OPTION_END);
}

PageFiles page_files() {
    PageFiles page{{}, browser_content_security_policy()};
    for (const auto& path : asset_paths()) {
        auto asset = find_asset(path);
        page.files.push_back({path, std::move(asset.content_type), std::move(asset.body), asset.brotli});
    }
    return page;
}

}  // namespace

Result<std::unique_ptr<WebServer>> WebServer::start(std::uint16_t port, ServerSecrets secrets,
                                                    CommandRunner run_command, UsageCollector collect_usage,
                                                    PageSignals page_signals) {
    auto loopback4 = listen_on_loopback("127.0.0.1", port);
    if (!loopback4) return fail("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + loopback4.error());
    const auto bound = bound_port(loopback4.value());
    std::vector<std::pair<std::string, int>> listeners{{"127.0.0.1", loopback4.value()}};
    // ::1 is a convenience for "localhost" names that resolve to it first; the
    // printed address uses 127.0.0.1, so a computer without IPv6 loopback
    // (or with the port taken there) still works in full.
    if (auto loopback6 = listen_on_loopback("::1", bound)) listeners.emplace_back("[::1]", loopback6.value());

    auto engine = std::make_unique<Engine>();
    engine->routes = Routes{AccessPolicy{bound, std::move(secrets.launch_token), std::move(secrets.session_secret)},
                            std::make_shared<ApiEndpoints>(std::move(run_command), std::move(page_signals)),
                            std::move(collect_usage), page_files()};
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        auto* daemon = start_daemon(*engine, listeners[i].second);
        if (!daemon) {
            // The engine owns only the sockets of the daemons it started.
            for (std::size_t rest = i; rest < listeners.size(); ++rest) ::close(listeners[rest].second);
            engine->stop();
            return fail("Cannot start the HTTP engine on " + listeners[i].first + ":" + std::to_string(bound) + ".");
        }
        engine->daemons.push_back(daemon);
    }
    auto* running = engine.get();
    engine->sweeper = std::thread([running] { running->sweep_until_stopped(); });
    for (std::size_t i = 0; i < kAnswerThreads; ++i) {
        engine->answer_threads.emplace_back([running] { running->answer_until_closed(); });
    }
    return std::unique_ptr<WebServer>(new WebServer(std::move(engine)));
}

WebServer::WebServer(std::unique_ptr<Engine> engine) : engine_(std::move(engine)) {}

WebServer::~WebServer() { stop(); }

void WebServer::stop() { engine_->stop(); }

std::uint16_t WebServer::port() const { return engine_->routes.policy.port; }

std::string WebServer::sign_in_address() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/?token=" + engine_->routes.policy.launch_token;
}

}  // namespace vantorr::web
