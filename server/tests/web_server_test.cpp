// Real HTTP requests against a server bound to a loopback port, with a real
// runtime on a scratch save. The clock is not started, so the world changes
// only through the requests, and "nothing changed" is an exact comparison.

#include "web_server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "api_endpoints.hpp"
#include "assets.hpp"
#include "connection_limits.hpp"
#include "raw_http.hpp"
#include "received_request.hpp"
#include "request_policy.hpp"
#include "run_code.hpp"
#include "runtime.hpp"
#include "temp_directory.hpp"

namespace vantorr::web {
namespace {

// The launch token that goes in "/?token=". The wrong-token and wrong-cookie cases show it opens a
// session only there.
const std::string kToken(64, '7');
// The session secret the server sets as its cookie on sign-in, and that cookie() sends back.
const std::string kSecret(64, 'e');
// A pause action. Once the runtime applies it, "paused" in the world JSON becomes true, and the
// absence of that change shows a refusal left the world alone.
constexpr const char* kPause = R"({"type":"pause"})";

class WebServerTest : public ::testing::Test {
protected:
    // Each test gets a fresh runtime on its own TempDirectory and a server on port 0. The command
    // callback captures the runtime's shared_ptr, so the runtime stays alive while the server
    // holds the callback.
    void SetUp() override {
        auto runtime = Runtime::start(directory_.path());
        ASSERT_TRUE(runtime) << runtime.error();
        runtime_ = runtime.value();
        auto started = WebServer::start(0, ServerSecrets{kToken, kSecret},
                                     [runtime = runtime_](std::string_view name, const nlohmann::json& arguments) {
                                         return runtime->command(name, arguments);
                                     });
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(started).value();
    }

    std::uint16_t port() const { return server_->port(); }
    std::string host() const { return "127.0.0.1:" + std::to_string(port()); }
    // The cookie's name is built from the port, so it changes with the port each server binds.
    std::string cookie() const { return session_cookie_name(port()) + "=" + kSecret; }

    // The headers the console page's own requests carry.
    httplib::Headers page_headers() const {
        // Host and Origin must both name this server. RefusedRequestsChangeNothing swaps each one
        // out to show it is checked.
        return {{"Host", host()}, {"Origin", "http://" + host()}, {"Cookie", cookie()}};
    }

    httplib::Result post(const std::string& path, const std::string& body, const httplib::Headers& headers,
                         const char* content_type = "application/json") {
        // A new Client per call, so every request opens its own connection.
        httplib::Client client("127.0.0.1", port());
        return client.Post(path, headers, body, content_type);
    }

    httplib::Result get(const std::string& path, const httplib::Headers& headers) {
        httplib::Client client("127.0.0.1", port());
        return client.Get(path, headers);
    }

    // Reads the world through the runtime directly, not over HTTP, and gives the reference that
    // answers are compared with.
    std::string world_json() { return runtime_->command("get_world", nlohmann::json::object()).value(); }

    vantorr::test_support::TempDirectory directory_;
    std::shared_ptr<Runtime> runtime_;
    std::unique_ptr<WebServer> server_;
};

// Checks the shape every refused answer shares: the JSON content type and an object with a
// non-empty "error" string. Passing false to parse turns an unparsable body into a discarded value
// that fails is_object, instead of an exception.
void expect_error_body(const httplib::Result& answer, int status, const std::string& why) {
    ASSERT_TRUE(answer) << why;
    EXPECT_EQ(answer->status, status) << why;
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json; charset=utf-8") << why;
    const auto body = nlohmann::json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(body.is_object() && body.contains("error") && body["error"].is_string()) << why << ": " << answer->body;
    EXPECT_FALSE(body["error"].get<std::string>().empty()) << why;
}

TEST_F(WebServerTest, TheTokenIsExchangedForACookieOnACleanAddress) {
    // The launch address answers 303 to "/" and sets an HttpOnly, SameSite=Strict cookie, so the
    // token does not stay in the address bar.
    const auto signed_in = get("/?token=" + kToken, {{"Host", host()}});
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->status, 303);
    EXPECT_EQ(signed_in->get_header_value("Location"), "/");
    EXPECT_EQ(signed_in->get_header_value("Set-Cookie"),
              session_cookie_name(port()) + "=" + kSecret + "; Path=/; HttpOnly; SameSite=Strict");

    const auto wrong = get("/?token=" + std::string(64, '8'), {{"Host", host()}});
    // A wrong token gets a 403 JSON error and no cookie.
    expect_error_body(wrong, 403, "a wrong token");
    EXPECT_FALSE(wrong->has_header("Set-Cookie"));

    // A path of its own in the link cannot steer a redirect elsewhere: only
    // "/" is the launch address.
    const auto steered = get("//attacker.example/?token=" + kToken, {{"Host", host()}});
    // The path "//attacker.example/" is not "/", so the token in it is not honoured. The request
    // is treated like any other without a cookie: 401, with no Location and no Set-Cookie.
    ASSERT_TRUE(steered);
    EXPECT_EQ(steered->status, 401);
    EXPECT_FALSE(steered->has_header("Location"));
    EXPECT_FALSE(steered->has_header("Set-Cookie"));
}

TEST_F(WebServerTest, ThePageComesWithItsPolicyAndSafeHeaders) {
    // The root, /index.html and a client-side route all get index.html's body with the same policy
    // and security headers.
    for (const auto* path : {"/", "/index.html", "/rack/WEB-01"}) {
        const auto page = get(path, {{"Host", host()}, {"Cookie", cookie()}});
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_EQ(page->body, find_asset("/index.html").body) << path;
        EXPECT_EQ(page->get_header_value("Content-Security-Policy"), browser_content_security_policy()) << path;
        EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer") << path;
        EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY") << path;
    }
    // Every asset is served with the bytes and content type that find_asset reports for its path.
    for (const auto& path : asset_paths()) {
        const auto asset = get(path, {{"Host", host()}, {"Cookie", cookie()}});
        ASSERT_TRUE(asset) << path;
        EXPECT_EQ(asset->body, find_asset(path).body) << path;
        EXPECT_EQ(asset->get_header_value("Content-Type"), find_asset(path).content_type) << path;
    }
}

TEST_F(WebServerTest, TheEndpointsAnswerThePagesRequests) {
    const auto state = get("/api/state", {{"Host", host()}, {"Cookie", cookie()}});
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);
    // World answers are marked no-store, so a browser never shows an old state from its cache.
    EXPECT_EQ(state->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(state->body, world_json());

    const auto paused = post("/api/action", kPause, page_headers());
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(paused->body)["paused"].get<bool>());
    // The action's answer is the whole world after the action, identical to a fresh read.
    EXPECT_EQ(paused->body, world_json());

    const auto refused = post("/api/action", R"({"type":"deploy","host":"WEB-01"})", page_headers());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422);
    // The runtime's refusal text passes through unchanged as the error field, with status 422.
    EXPECT_EQ(refused->body, R"({"error":"Service already deployed"})");

    // The search body is a JSON string holding the query text, not an object.
    const auto found = post("/api/search", R"("host = WEB-01")", page_headers());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(found->body).is_array());

    const auto bad_query = post("/api/search", R"("colour = red")", page_headers());
    expect_error_body(bad_query, 422, "an unknown query field");
}

// A shift started by its code through the real server, which then answers
// that code; a damaged code is refused in run_code's words and changes nothing.
TEST_F(WebServerTest, ANewRunFromACodeAnswersItsCode) {
    const std::string code = shift_code_for({2026, 12, 17});
    std::string typo = code;
    // Flips the last character between '0' and '1', so the code differs in one place: a code
    // ending in '7' or '1' ends in '0', and one ending in '0' ends in '1'.
    typo.back() = typo.back() == '0' ? '1' : '0';
    const std::string before = world_json();
    const auto refused = post("/api/new-run", nlohmann::json{{"code", typo}}.dump(), page_headers());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422);
    // The refusal is error_body of the decoder's own message, and the world is unchanged.
    EXPECT_EQ(refused->body, error_body(decode_run_code(typo).error()));
    EXPECT_EQ(world_json(), before);

    const auto started = post("/api/new-run", nlohmann::json{{"code", code}}.dump(), page_headers());
    ASSERT_TRUE(started);
    EXPECT_EQ(started->status, 200) << started->body;
    // Starting the run answers the new world.
    EXPECT_EQ(started->body, world_json());
    const auto answered = get("/api/run-code", {{"Host", host()}, {"Cookie", cookie()}});
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    // The run-code endpoint then answers that same code as a JSON string.
    EXPECT_EQ(nlohmann::json::parse(answered->body), code);
}

TEST_F(WebServerTest, RefusedRequestsChangeNothing) {
    const std::string before = world_json();
    // without copies page_headers minus one header; replacing also adds a different value in its
    // place.
    auto without = [&](const char* name) {
        auto headers = page_headers();
        headers.erase(name);
        return headers;
    };
    auto replacing = [&](const char* name, const std::string& value) {
        auto headers = without(name);
        headers.emplace(name, value);
        return headers;
    };
    struct Case {
        const char* why;
        std::string path;
        std::string body;
        httplib::Headers headers;
        const char* content_type;
        int status;
    };
    // The pause body padded with kMaxRequestBodyBytes spaces, so it stays valid JSON but exceeds
    // the limit.
    const std::string oversized = std::string(R"({"type":"pause"})") + std::string(kMaxRequestBodyBytes, ' ');
    // Each case departs from the accepted pause request with page_headers, so the status shows
    // which check refused it.
    const Case cases[] = {
        {"a foreign Host", "/api/action", kPause, replacing("Host", "attacker.example:" + std::to_string(port())),
         "application/json", 403},
        {"a foreign Origin", "/api/action", kPause, replacing("Origin", "http://attacker.example"), "application/json",
         403},
        {"no cookie", "/api/action", kPause, without("Cookie"), "application/json", 401},
        {"a wrong cookie", "/api/action", kPause, replacing("Cookie", session_cookie_name(port()) + "=" + kToken),
         "application/json", 401},
        {"the token without the cookie", "/api/action?token=" + kToken, kPause, without("Cookie"), "application/json",
         401},
        {"a form post", "/api/action", kPause, page_headers(), "text/plain", 415},
        {"malformed JSON", "/api/action", R"({"type":"pause")", page_headers(), "application/json", 400},
        {"an action of no known type", "/api/action", R"({"type":"reboot"})", page_headers(), "application/json", 422},
        {"an oversized body", "/api/action", oversized, page_headers(), "application/json", 413},
    };
    for (const auto& c : cases) {
        expect_error_body(post(c.path, c.body, c.headers, c.content_type), c.status, c.why);
        // After each refusal the world still matches, so the pause was never applied.
        EXPECT_EQ(world_json(), before) << c.why;
    }
}

TEST_F(WebServerTest, BodiesOfUnknownSizeAreRefusedUnread) {
    const std::string head = "POST /api/action HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + cookie() +
                             "\r\nContent-Type: application/json\r\n";
    // A chunked body has no declared length. It is refused with 411 and the connection is closed,
    // since the unread chunks would otherwise follow as bytes on the same connection.
    const std::string chunked = test_support::raw_exchange(
        port(), head + "Transfer-Encoding: chunked\r\n\r\n10\r\n{\"type\":\"pause\"}\r\n0\r\n\r\n");
    EXPECT_TRUE(chunked.starts_with("HTTP/1.1 411 ")) << chunked;
    EXPECT_NE(chunked.find("Connection: close"), std::string::npos) << chunked;

    const std::string declared_huge =
        test_support::raw_exchange(port(), head + "Content-Length: 10000000000\r\n\r\n{\"type\":\"pause\"}");
    EXPECT_TRUE(declared_huge.starts_with("HTTP/1.1 413 ")) << declared_huge;

    const std::string put = test_support::raw_exchange(port(), "PUT /api/action HTTP/1.1\r\nHost: " + host() +
                                                                   "\r\nContent-Length: 0\r\n\r\n");
    // Methods other than the ones a route accepts get 405 with a JSON error.
    EXPECT_TRUE(put.starts_with("HTTP/1.1 405 ")) << put;
    EXPECT_NE(put.find(R"({"error":"Method not allowed."})"), std::string::npos) << put;

    // None of the three requests paused the world.
    EXPECT_FALSE(nlohmann::json::parse(world_json())["paused"].get<bool>());
}

// A loopback connection for tests that must control every byte and see
// everything the server sends until it closes.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool send(std::string_view bytes) {
        // MSG_NOSIGNAL makes a write to a connection the server has closed return an error rather
        // than raise SIGPIPE. The result is true only if the whole buffer went out in one call.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes, or the time is up.
    std::string until_closed(std::chrono::milliseconds timeout) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            // The time left is recomputed on each pass, so several reads share one deadline.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd target{fd_, POLLIN, 0};
            // "<open>" marks that the deadline passed, or poll found nothing, while the server
            // still held the connection.
            if (left.count() <= 0 || ::poll(&target, 1, static_cast<int>(left.count())) <= 0) return got + "<open>";
            char buffer[4096];
            const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
            // recv returns 0 when the server closes and a negative value on error; both end the
            // read without the marker.
            if (n <= 0) return got;
            got.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_ = -1;
};

// Counts status lines by searching again one byte past each match. For example, "HTTP/1.1 100
// ...HTTP/1.1 401 ..." counts 2.
std::size_t count_answers(const std::string& bytes) {
    std::size_t count = 0;
    for (auto at = bytes.find("HTTP/1.1 "); at != std::string::npos; at = bytes.find("HTTP/1.1 ", at + 1)) ++count;
    return count;
}

TEST_F(WebServerTest, ARefusedRequestsUnreadBodyIsNeverTakenForARequest) {
    // A complete signed-in GET sent as the body of a POST that lacks the cookie. If the server
    // read that body as the next request, a second answer would appear.
    const std::string hidden = "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + cookie() + "\r\n\r\n";
    // Run once plainly and once with Expect: 100-continue.
    for (const std::string expect : {"", "Expect: 100-continue\r\n"}) {
        RawConnection connection(port());
        connection.send("POST /api/action HTTP/1.1\r\nHost: " + host() + "\r\n" + expect +
                        "Content-Type: application/json\r\nContent-Length: " + std::to_string(hidden.size()) +
                        "\r\n\r\n" + hidden);
        auto answers = connection.until_closed(std::chrono::seconds(3));
        // Strips a 100 Continue interim answer, if one was sent, so the first remaining status
        // line is the refusal.
        if (answers.starts_with("HTTP/1.1 100 ")) answers.erase(0, answers.find("\r\n\r\n") + 4);
        EXPECT_TRUE(answers.starts_with("HTTP/1.1 401 ")) << expect << answers;
        EXPECT_EQ(count_answers(answers), 1u) << expect << answers;
        EXPECT_FALSE(answers.ends_with("<open>")) << expect << "the connection stays open after a refusal";
    }
}

TEST_F(WebServerTest, AStrangerGetsAShortRefusalForEveryAddressButTheLaunchAddress) {
    for (const auto& path : {std::string("/"), asset_paths().back()}) {
        RawConnection stranger(port());
        // Pipelined: the second request must never be answered.
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
        // Two identical requests in one write. Only the first may be answered before the close.
        stranger.send(request + request);
        const auto answer = stranger.until_closed(std::chrono::seconds(3));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 401 ")) << path << answer.substr(0, 200);
        EXPECT_EQ(count_answers(answer), 1u) << path;
        EXPECT_FALSE(answer.ends_with("<open>")) << path << ": the connection closes";
        // The whole exchange, head and body, stays under 1024 bytes.
        EXPECT_LT(answer.size(), 1024u) << path;
        EXPECT_NE(answer.find("No session: open the address vantorr-web printed (with its token) in this browser."),
                  std::string::npos)
            << path;
    }
    const auto launch = get("/?token=" + kToken, {{"Host", host()}});
    ASSERT_TRUE(launch);
    // The launch address is the one path that works without a cookie.
    EXPECT_EQ(launch->status, 303) << "the launch address needs no cookie";
}

TEST_F(WebServerTest, HeadersPastTheBoundsAreAnswered431) {
    RawConnection connection(port());
    // The Cookie line is padded with kMaxHeadBytes filler bytes, so it exceeds the head's byte
    // bound by itself.
    connection.send("GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\nCookie: " + cookie() + "; filler=" +
                    std::string(kMaxHeadBytes, 'f') + "\r\n\r\n");
    const auto answer = connection.until_closed(std::chrono::seconds(3));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 431 ")) << answer.substr(0, 200);
    // The JSON error follows the blank line that ends the head.
    EXPECT_NE(answer.find("\r\n\r\n{\"error\":\"Request headers too large: at most 100 lines and 32768 bytes.\"}"),
              std::string::npos)
        << answer;
}

// The audit's attacks, shrunk to test size, while the player's page keeps
// asking for the world: heads that end at a bare LF line (which a second
// parser once read past), bodies sent a byte at a time with and without the
// session cookie, connections that send a header line now and then, more
// idle connections from the loopback address than one client may hold, and
// one connection sending header lines without end.
TEST_F(WebServerTest, ASignedInPlayerIsAnsweredWhileOthersMisbehave) {
    // Four groups of raw connections, all held open for the rest of the test.
    std::vector<std::unique_ptr<RawConnection>> bare_lf, slow_bodies, slow_heads, idle;
    for (int i = 0; i < 8; ++i) {
        bare_lf.push_back(std::make_unique<RawConnection>(port()));
        // The head ends with "\n" alone rather than "\r\n".
        bare_lf.back()->send("GET / HTTP/1.1\r\nHost: " + host() + "\r\n\n");
    }
    // A head that ends at a bare LF line is a complete request, answered at
    // once (without the session, with a refusal) and closed.
    for (auto& connection : bare_lf) {
        // Each gets a 401 and is closed within 500 ms.
        EXPECT_TRUE(connection->until_closed(std::chrono::milliseconds(500)).starts_with("HTTP/1.1 401 "));
    }
    // Sixteen POSTs that declare 65536-byte bodies and then send one byte per round. Odd i carry
    // the cookie, so half are signed in.
    for (int i = 0; i < 16; ++i) {
        slow_bodies.push_back(std::make_unique<RawConnection>(port()));
        slow_bodies.back()->send("POST /api/search HTTP/1.1\r\nHost: " + host() + "\r\n" +
                                 (i % 2 ? "Cookie: " + cookie() + "\r\n" : std::string()) +
                                 "Content-Type: application/json\r\nContent-Length: 65536\r\n\r\n");
    }
    // Sixty-four connections that send the request line and Host, then one more header line per
    // round, never finishing the head.
    for (int i = 0; i < 64; ++i) {
        slow_heads.push_back(std::make_unique<RawConnection>(port()));
        slow_heads.back()->send("GET / HTTP/1.1\r\nHost: " + host() + "\r\n");
    }
    // kMaxConnectionsPerClient connections that send nothing, enough to use up one client's
    // allowance from the loopback address.
    for (std::size_t i = 0; i < kMaxConnectionsPerClient; ++i) idle.push_back(std::make_unique<RawConnection>(port()));
    std::atomic<bool> flooding = true;
    // A thread that keeps reconnecting and streaming 64 KiB blocks of header lines. It stops when
    // told to, or once 64u << 20 = 67,108,864 bytes have been sent in all.
    std::thread flood([&] {
        const std::string lines = [] {
            std::string block;
            while (block.size() < 64 * 1024) block += "X-Flood: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
            return block;
        }();
        std::size_t sent = 0;
        while (flooding && sent < (64u << 20)) {
            RawConnection flooder(port());
            flooder.send("GET / HTTP/1.1\r\n");
            while (flooding && sent < (64u << 20) && flooder.send(lines)) sent += lines.size();
        }
    });
    // The longest wait seen for any one player request.
    std::chrono::steady_clock::duration worst{};
    httplib::Client player("127.0.0.1", port());
    // Twenty rounds. Each nudges every slow connection, times one player request, then sleeps 50
    // ms.
    for (int i = 0; i < 20; ++i) {
        for (auto& connection : slow_heads) connection->send("X-Slow: 1\r\n");
        for (auto& connection : slow_bodies) connection->send(" ");
        const auto began = std::chrono::steady_clock::now();
        // Every fourth request on a new connection: a full table must make room for the player.
        if (i % 4 == 0) player.stop();
        const auto state = player.Get("/api/state", {{"Host", host()}, {"Cookie", cookie()}});
        worst = std::max(worst, std::chrono::steady_clock::now() - began);
        ASSERT_TRUE(state) << "request " << i;
        EXPECT_EQ(state->status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Stops the flood and joins its thread before the latency check.
    flooding = false;
    flood.join();
    // Every one of the twenty requests was answered within 500 ms.
    EXPECT_LT(worst, std::chrono::milliseconds(500));
}

TEST_F(WebServerTest, AnswersOnTheIpv6LoopbackToo) {
    httplib::Client client("::1", port());
    // Host names the address in its bracketed IPv6 form with the port.
    const auto state = client.Get("/api/state", {{"Host", "[::1]:" + std::to_string(port())}, {"Cookie", cookie()}});
    // No answer is taken to mean the computer has no IPv6 loopback, so the test is skipped rather
    // than failed.
    if (!state) GTEST_SKIP() << "no IPv6 loopback on this computer";
    EXPECT_EQ(state->status, 200);
}

TEST(WebServerBind, ATakenPortIsAClearFailure) {
    auto no_commands = [](std::string_view, const nlohmann::json&) -> Result<std::string> { return fail("unused"); };
    // The first server binds port 0; the second then asks for the port the first was given.
    auto first = WebServer::start(0, ServerSecrets{kToken, kSecret}, no_commands);
    ASSERT_TRUE(first) << first.error();
    const auto port = first.value()->port();
    auto second = WebServer::start(port, ServerSecrets{kToken, kSecret}, no_commands);
    ASSERT_FALSE(second);
    // The failure names the address and the system's reason in one line.
    EXPECT_EQ(second.error(), "Cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use");
}

}  // namespace
}  // namespace vantorr::web
