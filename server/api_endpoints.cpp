#include "api_endpoints.hpp"

#include <algorithm>
#include <array>

namespace vantorr::web {
namespace {

struct Endpoint {
    std::string_view path;
    std::string_view method;
    std::string_view command;
    std::string_view body_argument;  // the command argument the body becomes; empty: no body
    int failure_status;              // the status of the command's own failures
};

// A failed refresh means the simulation cannot show a world right now
// (an autosave failure, a poisoned lock): 503. A refused action or query is
// a well-formed request the simulation declined: 422.
constexpr std::array<Endpoint, 3> kEndpoints{{
    {"/api/state", "GET", "get_world", "", 503},
    {"/api/action", "POST", "act", "action", 422},
    {"/api/search", "POST", "search_logs", "query", 422},
}};

HttpAnswer failure(int status, std::string_view text) { return HttpAnswer{status, error_body(text)}; }

HttpAnswer run_endpoint(const Endpoint& endpoint, std::string_view body, const CommandRunner& run_command) {
    nlohmann::json arguments = nlohmann::json::object();
    if (!endpoint.body_argument.empty()) {
        auto value = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) return failure(400, "Request body is not valid JSON.");
        arguments[std::string(endpoint.body_argument)] = std::move(value);
    }
    auto answer = run_command(endpoint.command, arguments);
    if (!answer) return failure(endpoint.failure_status, answer.error());
    return HttpAnswer{200, std::move(answer).value()};
}

}  // namespace

HttpAnswer answer_api(std::string_view method, std::string_view path, std::string_view body,
                      const CommandRunner& run_command) {
    const auto endpoint = std::find_if(kEndpoints.begin(), kEndpoints.end(),
                                       [&](const Endpoint& candidate) { return candidate.path == path; });
    if (endpoint == kEndpoints.end()) return failure(404, "No such endpoint.");
    // HEAD is GET without the body; the HTTP library drops the body.
    const auto effective_method = method == "HEAD" ? std::string_view("GET") : method;
    if (effective_method != endpoint->method) {
        return failure(405, "Use " + std::string(endpoint->method) + " for " + std::string(endpoint->path) + ".");
    }
    return run_endpoint(*endpoint, body, run_command);
}

std::string error_body(std::string_view text) {
    const nlohmann::json body{{"error", text}};
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vantorr::web
