#pragma once
// What vantorr-web answers, decided from the request as the engine read it:
// the request policy first, from the head alone before any body is read;
// then the sign-in, the page's files, the three endpoints and the usage
// collector. Knows nothing of sockets or of the HTTP engine.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api_endpoints.hpp"
#include "page_files.hpp"
#include "received_request.hpp"
#include "request_policy.hpp"

namespace vantorr::web {

// Files one usage batch posted to kCollectPath (AnalyticsCollector::collect).
// Empty when the server runs without --collect-analytics: the path is then
// an unknown endpoint like any other.
using UsageCollector = std::function<HttpAnswer(std::string_view body)>;

struct Routes {
    AccessPolicy policy;
    std::unique_ptr<ApiEndpoints> api;  // the console's endpoints, answering on any thread
    UsageCollector collect_usage;  // empty: not collecting
    PageFiles page;
};

// Made for this request, or a page file's stored bytes (which outlive every answer).
using AnswerBody = std::variant<std::string, std::string_view>;

struct WebAnswer {
    int status = 200;
    std::vector<NamedValue> headers;
    AnswerBody body = std::string();
    // The request's body may be unread: the connection cannot carry another request.
    bool closes_connection = false;
};

// The head's bounds and the request policy, from the head alone: ok when
// the body may be read.
Checked screen_head(const ReceivedRequest& request, const AccessPolicy& policy);

// The answer to a request refused on its head: its JSON error (for a page
// address refused for want of the session, a tiny page saying the same, for
// the browser to show), and the connection closes, since the body, if any,
// was never read.
WebAnswer refusal_answer(const Refusal& refusal, const ReceivedRequest& request);

// The answer to a request whose head passed and whose body has arrived.
WebAnswer answer_request(const ReceivedRequest& request, const Routes& routes);

// The request carries the session cookie with the right secret.
bool shows_session(const ReceivedRequest& request, const AccessPolicy& policy);

std::string_view body_bytes(const WebAnswer& answer);

}  // namespace vantorr::web
