// POST /api/collect over real HTTP: the request policy in front of the usage
// collector, and the route's absence when the server does not collect.

#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "analytics_collector.hpp"
#include "analytics_test_batches.hpp"
#include "request_policy.hpp"
#include "temp_directory.hpp"
#include "web_server.hpp"

namespace vantorr::web {
namespace {

// The cookie value the server is started with and that page_headers sends.
const std::string kSecret(64, 'e');
// The Content-Type batches must carry; the "sent as JSON" case shows any other type is refused
// with 415.
constexpr const char* kBatchType = "text/plain;charset=UTF-8";

// Counts usage_events rows straight from the SQLite file, so the checks see what was stored rather
// than what the route claimed.
std::int64_t stored_count(const std::filesystem::path& file) {
    auto connection = sqlite::Connection::open(file.string());
    auto count = sqlite::Statement::prepare(connection.value(), "SELECT count(*) FROM usage_events");
    EXPECT_TRUE(count.value().step().value());
    return count.value().column_integer(0);
}

class UsageCollectRouteTest : public ::testing::Test {
protected:
    // Starts a server on port 0, takes the port it was given from server_->port(), and answers
    // every command with "{}". An empty UsageCollector leaves the collect route out.
    void start(UsageCollector collect_usage) {
        auto started = WebServer::start(
            0, ServerSecrets{std::string(64, '7'), kSecret},
            [](std::string_view, const nlohmann::json&) -> Result<std::string> { return std::string("{}"); },
            std::move(collect_usage));
        ASSERT_TRUE(started) << started.error();
        server_ = std::move(started).value();
    }

    void start_collecting() {
        // Opens a real collector under the scratch directory with the test project key.
        auto opened = AnalyticsCollector::open(directory_.path(), testing::kTestProjectKey);
        ASSERT_TRUE(opened) << opened.error();
        // The collector is held by shared_ptr, and the lambda copies that pointer, so the
        // collector lives as long as the server holds the callback.
        std::shared_ptr<AnalyticsCollector> collector = std::move(opened).value();
        start([collector](std::string_view body) { return collector->collect(body); });
    }

    // The headers of the page's own fetch (a beacon's are the same).
    httplib::Headers page_headers(bool with_cookie = true) const {
        // Host and Origin both name the server's own loopback address, as the page's fetch would.
        const auto host = "127.0.0.1:" + std::to_string(server_->port());
        httplib::Headers headers{{"Host", host}, {"Origin", "http://" + host}};
        if (with_cookie) headers.emplace("Cookie", session_cookie_name(server_->port()) + "=" + kSecret);
        return headers;
    }

    httplib::Result post(const std::string& body, const char* content_type = kBatchType, bool with_cookie = true) {
        httplib::Client client("127.0.0.1", server_->port());
        // A new Client per call, so each post uses its own connection.
        return client.Post(std::string(kCollectPath), page_headers(with_cookie), body, content_type);
    }

    std::filesystem::path database() const { return directory_.path() / kAnalyticsFileName; }

    vantorr::test_support::TempDirectory directory_;
    std::unique_ptr<WebServer> server_;
};

TEST_F(UsageCollectRouteTest, FilesTheBatchesOfTheSignedInPage) {
    start_collecting();
    const auto batch = testing::usage_batch({testing::usage_event("e-1")}).dump();
    const auto answer = post(batch);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // The answer counts the one event in the batch, and the database shows one stored row.
    EXPECT_EQ(answer->body, R"({"accepted":1})");
    EXPECT_EQ(stored_count(database()), 1);
}

TEST_F(UsageCollectRouteTest, RefusesWhatThePolicyOrTheCollectorRefusesAndStoresNone) {
    start_collecting();
    const auto batch = testing::usage_batch({testing::usage_event("e-1")}).dump();
    auto padded = testing::usage_batch({testing::usage_event("e-1")});
    // A padding string of kMaxRequestBodyBytes alone pushes the dumped batch over the limit, since
    // the batch's own fields add bytes to it.
    padded["padding"] = std::string(kMaxRequestBodyBytes, 'x');
    struct Case {
        const char* why;
        httplib::Result answer;
        int status;
        std::string error;
    };
    // Every post runs while the array is built, before any check. Each row is refused either by
    // the request policy (415, 401, 413) or by the collector (400, 403).
    const Case cases[] = {
        {"sent as JSON", post(batch, "application/json"), 415,
         "Usage batches must be sent with Content-Type: text/plain;charset=UTF-8."},
        {"without the session cookie", post(batch, kBatchType, false), 401,
         "No session: open the address vantorr-web printed (with its token) in this browser."},
        {"over the size limit", post(padded.dump()), 413, "Request body too large: the limit is 65536 bytes."},
        {"not a batch", post("[]"), 400, "Analytics batch must be a JSON object."},
        {"with another key", post(testing::usage_batch({testing::usage_event("e-1")}, std::string(54, 'k')).dump()),
         403, "Analytics key not recognised."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.answer) << c.why;
        EXPECT_EQ(c.answer->status, c.status) << c.why;
        EXPECT_EQ(nlohmann::json::parse(c.answer->body).value("error", ""), c.error) << c.why;
    }
    // After all five refusals the table is still empty.
    EXPECT_EQ(stored_count(database()), 0);
}

TEST_F(UsageCollectRouteTest, IsAnUnknownEndpointWhenTheServerDoesNotCollect) {
    // No collector: the route must not exist at all.
    start({});
    const auto answer = post(testing::usage_batch({testing::usage_event("e-1")}).dump());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_EQ(answer->body, R"({"error":"No such endpoint."})");
    // The analytics database is never created when the server does not collect.
    EXPECT_FALSE(std::filesystem::exists(database()));
}

}  // namespace
}  // namespace vantorr::web
