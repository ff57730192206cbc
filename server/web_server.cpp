#include "web_server.hpp"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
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

Failure thread_failure(const std::system_error& error) {
    return fail("Cannot start the server's threads: " + error.code().message());
}

// The answer, closing a connection that has carried its last request.
WebAnswer answer_for(const ReceivedRequest& request, const Routes& routes, bool last_on_connection) {
    auto answer = answer_request(request, routes);
    if (last_on_connection) answer.closes_connection = true;
    return answer;
}

// ---- answering off the engine's threads -------------------------------------------------

// A request whose whole body has arrived, handed to an answer thread. The
// thread owns it until it has answered; the answer goes back through the
// promise, whose future waits in the request's slot, and then the thread
// resumes the connection, suspended meanwhile so the engine does not touch it.
struct AnswerJob {
    ReceivedRequest request;
    bool last_on_connection = false;
    std::promise<WebAnswer> answer;
    MHD_Connection* connection = nullptr;
};

class AnswerThreads {
public:
    // Starts `count` threads answering from `routes`, which outlive them.
    static Result<std::unique_ptr<AnswerThreads>> start(std::size_t count, const Routes& routes) {
        auto threads = std::unique_ptr<AnswerThreads>(new AnswerThreads(routes));
        try {
            for (std::size_t i = 0; i < count; ++i) {
                threads->threads_.emplace_back([running = threads.get()] { running->answer_until_closed(); });
            }
        } catch (const std::system_error& error) {
            return thread_failure(error);  // the destructor joins those that started
        }
        return threads;
    }

    // Queues `job` and takes it; leaves it untouched and returns false once
    // closing, when the caller answers it on its own thread instead.
    bool hand_over(AnswerJob& job) {
        {
            const std::lock_guard lock(mutex_);
            if (closed_) return false;
            jobs_.push_back(std::move(job));
        }
        job_ready_.notify_one();
        return true;
    }

    // Answers every job already handed over, then ends the threads. Safe to
    // call more than once.
    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        job_ready_.notify_all();
        for (auto& thread : threads_) thread.join();
        threads_.clear();
    }

    AnswerThreads(const AnswerThreads&) = delete;
    AnswerThreads& operator=(const AnswerThreads&) = delete;
    ~AnswerThreads() { close(); }

private:
    explicit AnswerThreads(const Routes& routes) : routes_(routes) {}

    void answer_until_closed() {
        while (true) {
            std::unique_lock lock(mutex_);
            job_ready_.wait(lock, [this] { return !jobs_.empty() || closed_; });
            if (jobs_.empty()) return;
            AnswerJob job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job.answer.set_value(answer_for(job.request, routes_, job.last_on_connection));
            MHD_resume_connection(job.connection);
        }
    }

    const Routes& routes_;
    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::deque<AnswerJob> jobs_;
    bool closed_ = false;
    std::vector<std::thread> threads_;
};

// ---- deadlines ---------------------------------------------------------------------------

// A thread that cuts the connections past their deadlines until destroyed.
class DeadlineSweeper {
public:
    static Result<std::unique_ptr<DeadlineSweeper>> start(ConnectionTable& connections) {
        auto sweeper = std::unique_ptr<DeadlineSweeper>(new DeadlineSweeper());
        try {
            sweeper->thread_ = std::thread([running = sweeper.get(), &connections] {
                running->sweep_until_stopped(connections);
            });
        } catch (const std::system_error& error) {
            return thread_failure(error);
        }
        return sweeper;
    }

    DeadlineSweeper(const DeadlineSweeper&) = delete;
    DeadlineSweeper& operator=(const DeadlineSweeper&) = delete;
    ~DeadlineSweeper() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    DeadlineSweeper() = default;

    void sweep_until_stopped(ConnectionTable& connections) {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, kSweepInterval, [this] { return stopping_; })) {
            connections.cut_expired(Clock::now());
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// ---- the engine --------------------------------------------------------------------------

struct StopDaemon {
    void operator()(MHD_Daemon* daemon) const { MHD_stop_daemon(daemon); }
};
// One of the engine's daemons, serving one listening socket; stopping it
// closes every connection it has and the socket.
using EngineDaemon = std::unique_ptr<MHD_Daemon, StopDaemon>;

// What the engine's callbacks reach, from every engine thread, for the
// server's whole life.
struct CallbackContext {
    const Routes routes;  // fixed once the server starts: read by every thread without a lock
    ConnectionTable connections{[](int socket) {
        // Fails only for a socket that is already gone, which needs no cut.
        (void)::shutdown(socket, SHUT_RDWR);
    }};
    std::unique_ptr<AnswerThreads> answer_threads{};  // answering from `routes`; started before any daemon
};

// One request from its head to its answer, in the engine's slot for it. The
// engine thread owns `request` while the body arrives; when the request is
// answered off the engine's threads, it moves into the answer thread's job
// and `answer` waits here for what that thread sends back.
struct RequestInProgress {
    ReceivedRequest request;
    std::future<WebAnswer> answer;
};

// ---- what the engine read ----------------------------------------------------------------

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

// ---- answers -----------------------------------------------------------------------------

void free_made_body(void* body) { delete static_cast<std::string*>(body); }

MHD_Response* response_for(AnswerBody& body) {
    if (auto* made = std::get_if<std::string>(&body)) {
        auto owned = std::make_unique<std::string>(std::move(*made));
        auto* response =
            MHD_create_response_from_buffer_with_free_callback_cls(owned->size(), owned->data(), &free_made_body, owned.get());
        if (response) (void)owned.release();  // the response frees it
        return response;
    }
    const auto stored = std::get<std::string_view>(body);
    // The engine never writes to a persistent buffer; it only takes a mutable
    // pointer. Can go with libmicrohttpd 0.9.76 or later, whose
    // MHD_create_response_from_buffer_static takes a const one.
    return MHD_create_response_from_buffer(stored.size(), const_cast<char*>(stored.data()), MHD_RESPMEM_PERSISTENT);
}

// A header the engine refuses (out of memory) fails the whole answer rather
// than let it go out without, say, its security policy.
bool add_headers(MHD_Response* response, const WebAnswer& answer) {
    for (const auto& header : answer.headers) {
        if (MHD_add_response_header(response, header.name.c_str(), header.value.c_str()) != MHD_YES) return false;
    }
    // The engine reads its own "Connection: close" as the order to close
    // after this answer.
    return !answer.closes_connection || MHD_add_response_header(response, "Connection", "close") == MHD_YES;
}

MHD_Result queue_answer(MHD_Connection* connection, WebAnswer answer) {
    auto* response = response_for(answer.body);
    if (!response) return MHD_NO;  // out of memory: the engine closes the connection
    const auto queued = add_headers(response, answer)
                            ? MHD_queue_response(connection, static_cast<unsigned>(answer.status), response)
                            : MHD_NO;
    MHD_destroy_response(response);
    return queued;
}

// Every answer goes out through here: from now on its reader has
// kAnswerDeadline to take all of it.
MHD_Result send_answer(CallbackContext& context, MHD_Connection* connection, WebAnswer answer) {
    context.connections.sending(id_of(connection), Clock::now());
    return queue_answer(connection, std::move(answer));
}

// ---- the engine's callbacks --------------------------------------------------------------

// The engine reports a connection closed before it closes the socket (as
// libmicrohttpd's cleanup has always done), so the table never cuts a
// socket number already given to someone else. Were that order to change,
// the table would have to cut through the engine instead of by number.
void on_connection(void* context_pointer, MHD_Connection* connection, void** socket_context,
                   MHD_ConnectionNotificationCode code) {
    auto& context = *static_cast<CallbackContext*>(context_pointer);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        context.connections.closed(id_of(*socket_context));
        return;
    }
    const auto* socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const auto* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!socket) return;
    const auto id = context.connections.open(socket->connect_fd, client_of(peer ? peer->client_addr : nullptr),
                                             Clock::now());
    *socket_context = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

// The head has arrived: screened before any body is read.
MHD_Result on_head(CallbackContext& context, MHD_Connection* connection, const char* url, const char* method,
                   void** request_slot) {
    const auto id = id_of(connection);
    context.connections.head_received(id, Clock::now());
    auto received = std::make_unique<RequestInProgress>(RequestInProgress{read_head(connection, url, method), {}});
    const auto& policy = context.routes.policy;
    if (shows_session(received->request, policy)) context.connections.signed_in(id);
    if (auto screened = screen_head(received->request, policy); !screened) {
        return send_answer(context, connection, refusal_answer(screened.refusal(), received->request));
    }
    *request_slot = received.release();  // the engine hands it back to on_request_ended
    return MHD_YES;
}

// The whole body has arrived. The page's files and the sign-in wait for
// nothing: answered here, they never queue before the player's commands.
// The endpoints are answered by an answer thread while the connection is
// suspended; the engine calls again once it is resumed.
MHD_Result on_body_complete(CallbackContext& context, MHD_Connection* connection, RequestInProgress& in_progress) {
    const bool last = context.connections.answering(id_of(connection)) + 1 >= kMaxRequestsPerConnection;
    if (!is_api_path(in_progress.request.path)) {
        return send_answer(context, connection, answer_for(in_progress.request, context.routes, last));
    }
    AnswerJob job{std::move(in_progress.request), last, {}, connection};
    in_progress.answer = job.answer.get_future();
    MHD_suspend_connection(connection);
    if (context.answer_threads->hand_over(job)) return MHD_YES;
    // Stopping: answered here, and the connection resumed so the engine can stop.
    MHD_resume_connection(connection);
    return send_answer(context, connection, answer_for(job.request, context.routes, job.last_on_connection));
}

// Called once when a request's head has arrived, once per piece of its body,
// once more when all of it is in, and again when its answer is ready.
MHD_Result on_request(void* context_pointer, MHD_Connection* connection, const char* url, const char* method,
                      const char*, const char* upload_data, size_t* upload_data_size, void** request_slot) {
    auto& context = *static_cast<CallbackContext*>(context_pointer);
    auto* in_progress = static_cast<RequestInProgress*>(*request_slot);
    if (!in_progress) return on_head(context, connection, url, method, request_slot);
    if (*upload_data_size != 0) {
        // The declared length was checked before the body was read; a body
        // that outgrows it anyway ends the connection.
        if (!append_body(in_progress->request, std::string_view(upload_data, *upload_data_size))) return MHD_NO;
        *upload_data_size = 0;
        return MHD_YES;
    }
    if (!in_progress->answer.valid()) return on_body_complete(context, connection, *in_progress);
    return send_answer(context, connection, in_progress->answer.get());
}

void on_request_ended(void* context_pointer, MHD_Connection* connection, void** request_slot,
                      MHD_RequestTerminationCode) {
    const std::unique_ptr<RequestInProgress> ended(static_cast<RequestInProgress*>(std::exchange(*request_slot, nullptr)));
    static_cast<CallbackContext*>(context_pointer)->connections.request_ended(id_of(connection), Clock::now());
}

// Serves `socket` until stopped, and owns it from then on; null when the
// engine cannot start, and the socket is still ours.
EngineDaemon start_daemon(CallbackContext& context, ListeningSocket& socket) {
    // No error log: the program writes nothing in normal operation.
    EngineDaemon daemon(MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &on_request, &context,
        MHD_OPTION_LISTEN_SOCKET, socket.descriptor(),
        MHD_OPTION_THREAD_POOL_SIZE, kEngineThreads,
        MHD_OPTION_CONNECTION_LIMIT, kEngineConnectionLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kExchangeTimeout.count()),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_NOTIFY_CONNECTION, &on_connection, &context,
        MHD_OPTION_NOTIFY_COMPLETED, &on_request_ended, &context,
        MHD_OPTION_END));
    if (daemon) (void)socket.release();
    return daemon;
}

PageFiles page_files() {
    PageFiles page{{}, browser_content_security_policy()};
    for (const auto& path : asset_paths()) {
        auto asset = find_asset(path);
        page.files.push_back({path, std::move(asset.content_type), std::move(asset.body), asset.brotli});
    }
    return page;
}

struct Listener {
    std::string address;  // as printed: "127.0.0.1", "[::1]"
    ListeningSocket socket;
};

}  // namespace

struct WebServer::Running {
    std::unique_ptr<CallbackContext> context;
    std::unique_ptr<DeadlineSweeper> sweeper;
    std::vector<EngineDaemon> daemons;

    // Every request handed over is answered and its connection resumed
    // before the daemons stop: the engine cannot stop with one suspended.
    void stop() {
        if (context && context->answer_threads) context->answer_threads->close();
        daemons.clear();
        sweeper.reset();
    }
    ~Running() { stop(); }
};

Result<std::unique_ptr<WebServer>> WebServer::start(std::uint16_t port, ServerSecrets secrets,
                                                    CommandRunner run_command, UsageCollector collect_usage,
                                                    PageSignals page_signals) {
    const auto cannot_listen = [port](const std::string& reason) {
        return fail("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + reason);
    };
    auto loopback4 = listen_on_loopback("127.0.0.1", port);
    if (!loopback4) return cannot_listen(loopback4.error());
    const auto bound = bound_port(loopback4.value());
    if (!bound) return cannot_listen(bound.error());
    std::vector<Listener> listeners;
    listeners.push_back({"127.0.0.1", std::move(loopback4).value()});
    // ::1 is a convenience for "localhost" names that resolve to it first; the
    // printed address uses 127.0.0.1, so a computer without IPv6 loopback
    // (or with the port taken there) still works in full.
    if (auto loopback6 = listen_on_loopback("::1", bound.value())) {
        listeners.push_back({"[::1]", std::move(loopback6).value()});
    }

    auto running = std::make_unique<Running>();
    // Built in place: the connection table can be neither copied nor moved.
    running->context.reset(new CallbackContext{
        Routes{AccessPolicy{bound.value(), std::move(secrets.launch_token), std::move(secrets.session_secret)},
               std::make_unique<ApiEndpoints>(std::move(run_command), std::move(page_signals)),
               std::move(collect_usage), page_files()}});
    auto answer_threads = AnswerThreads::start(kAnswerThreads, running->context->routes);
    if (!answer_threads) return fail(answer_threads.error());
    running->context->answer_threads = std::move(answer_threads).value();
    auto sweeper = DeadlineSweeper::start(running->context->connections);
    if (!sweeper) return fail(sweeper.error());
    running->sweeper = std::move(sweeper).value();
    for (auto& listener : listeners) {
        auto daemon = start_daemon(*running->context, listener.socket);
        if (!daemon) {
            return fail("Cannot start the HTTP engine on " + listener.address + ":" + std::to_string(bound.value()) +
                        ".");
        }
        running->daemons.push_back(std::move(daemon));
    }
    return std::unique_ptr<WebServer>(new WebServer(std::move(running)));
}

WebServer::WebServer(std::unique_ptr<Running> running) : running_(std::move(running)) {}

WebServer::~WebServer() { stop(); }

void WebServer::stop() { running_->stop(); }

std::uint16_t WebServer::port() const { return running_->context->routes.policy.port; }

std::string WebServer::sign_in_address() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/?token=" + running_->context->routes.policy.launch_token;
}

}  // namespace vantorr::web
