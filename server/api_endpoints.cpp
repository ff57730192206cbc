#include "api_endpoints.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <random>

#include "json_body.hpp"

namespace vantorr::web {
namespace {

struct Endpoint {
    std::string_view path;
    std::string_view method;
    std::string_view command;
    std::string_view body_argument;  // the command argument the body becomes; empty: the body is all the arguments
    int failure_status;              // the status of the command's own failures
    bool reads_body = true;          // false: the command takes no arguments and any body is left unread
};

// A failed refresh means the simulation cannot show a world right now
// (an autosave failure, a poisoned lock): 503, and so for the codes, which
// only such a failure keeps from an answer. A refused action, query, card or
// go-on is a well-formed request the simulation declined: 422.
constexpr std::array<Endpoint, 10> kEndpoints{{
    {"/api/state", "GET", "get_world", "", 503},
    {"/api/action", "POST", "act", "action", 422},
    {"/api/search", "POST", "search_logs", "query", 422},
    {"/api/new-run", "POST", "new_run", "", 422},
    {"/api/run-code", "GET", "run_code", "", 503, false},
    {"/api/today-code", "GET", "today_code", "", 503, false},
    {"/api/go-on", "POST", "go_on", "", 422, false},
    {"/api/run-card", "GET", "run_card", "", 422, false},
    // The card travels as a JSON string, as a search's query does.
    {"/api/check-run-card", "POST", "check_run_card", "card", 422},
    {kLeavePath, "POST", "", "", 422},
}};

constexpr std::string_view kInvalidJson = "Request body is not valid JSON.";

// A page's name: what crypto.randomUUID makes, and room for other forms.
constexpr std::size_t kMaxPageNameLength = 64;

HttpAnswer failure(int status, std::string_view text) { return HttpAnswer{status, error_body(text)}; }

HttpAnswer answer_command(const CommandRunner& run_command, const Endpoint& endpoint, const nlohmann::json& arguments) {
    auto answer = run_command(endpoint.command, arguments);
    if (!answer) return failure(endpoint.failure_status, answer.error());
    return HttpAnswer{200, std::move(answer).value()};
}

bool is_page_name(std::string_view name) {
    return !name.empty() && name.size() <= kMaxPageNameLength &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_';
           });
}

// The state request's parameters; others are ignored.
struct StateParameters {
    std::optional<std::uint64_t> holds;
    std::string_view page;
};

Result<StateParameters> read_state_parameters(std::span<const NamedValue> query) {
    StateParameters parameters;
    for (const auto& [name, value_text] : query) {
        const std::string_view value = value_text;
        if (name == "holds") {
            std::uint64_t number = 0;
            const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (value.empty() || error != std::errc{} || at != value.data() + value.size()) {
                return fail("The holds parameter must be the number of the reply the page holds.");
            }
            parameters.holds = number;
        } else if (name == "page") {
            if (!is_page_name(value)) return fail("The page parameter must be a name of letters, digits, - and _ (at most 64).");
            parameters.page = value;
        }
    }
    return parameters;
}

std::uint64_t random_first_reply() {
    // Room for 2^44 starts below the page's exact numbers (2^53), each with
    // 2^8 times a year of replies at one a second before it could meet the next.
    std::random_device random;
    const std::uint64_t high = random() & 0xFFFFFu;
    return 1 + (high << 24);
}

}  // namespace

ApiEndpoints::ApiEndpoints(CommandRunner run_command, PageSignals signals)
    : ApiEndpoints(std::move(run_command), std::move(signals),
                   ReplyDeltaSettings{kKeptStateReplies, random_first_reply()}) {}

ApiEndpoints::ApiEndpoints(CommandRunner run_command, PageSignals signals, ReplyDeltaSettings state_replies)
    : run_command_(std::move(run_command)), signals_(std::move(signals)), state_replies_(state_replies) {}

HttpAnswer ApiEndpoints::answer(const ApiRequest& request) {
    const auto endpoint = std::find_if(kEndpoints.begin(), kEndpoints.end(),
                                       [&](const Endpoint& candidate) { return candidate.path == request.path; });
    if (endpoint == kEndpoints.end()) return failure(404, "No such endpoint.");
    // HEAD is GET without the body; the HTTP library drops the body.
    const auto effective_method = request.method == "HEAD" ? std::string_view("GET") : request.method;
    if (effective_method != endpoint->method) {
        return failure(405, "Use " + std::string(endpoint->method) + " for " + std::string(endpoint->path) + ".");
    }
    if (endpoint->path == "/api/state") return answer_state(request);
    if (endpoint->path == kLeavePath) return answer_leave(request);

    nlohmann::json arguments = nlohmann::json::object();
    if (!endpoint->reads_body) return answer_command(run_command_, *endpoint, arguments);
    auto value = read_json_body(request.body, kInvalidJson);
    if (!value) return failure(400, value.error());
    if (endpoint->body_argument.empty()) {
        arguments = std::move(value).value();
    } else {
        arguments[std::string(endpoint->body_argument)] = std::move(value).value();
    }
    return answer_command(run_command_, *endpoint, arguments);
}

HttpAnswer ApiEndpoints::answer_state(const ApiRequest& request) {
    const auto parameters = read_state_parameters(request.query);
    if (!parameters) return failure(400, parameters.error());
    if (signals_.asked_for_world) signals_.asked_for_world(parameters.value().page);
    auto world = run_command_("get_world", nlohmann::json::object());
    if (!world) return failure(503, world.error());
    // A HEAD answer is never read, so it must not move the stream on.
    if (!parameters.value().holds || request.method == "HEAD") return HttpAnswer{200, std::move(world).value()};
    std::lock_guard guard(state_mutex_);
    return HttpAnswer{200, state_replies_.encode(std::move(world).value(), *parameters.value().holds)};
}

HttpAnswer ApiEndpoints::answer_leave(const ApiRequest& request) {
    const auto read = read_json_body(request.body, kInvalidJson);
    if (!read) return failure(400, read.error());
    const auto& page = read.value();
    if (!page.is_string() || !is_page_name(page.get_ref<const std::string&>())) {
        return failure(400, "The body must be the leaving page's name as a JSON string.");
    }
    if (signals_.left) signals_.left(page.get_ref<const std::string&>());
    return HttpAnswer{200, "true"};
}

std::string error_body(std::string_view text) {
    const nlohmann::json body{{"error", text}};
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vantorr::web
