#pragma once
// The endpoints of the console page in a browser, mapped onto the console
// commands: GET /api/state is "get_world", POST /api/action (the body is the
// action object) is "act", POST /api/search (the body is the query as a JSON
// string) is "search_logs", POST /api/new-run (the body is the arguments
// object) is "new_run". The run codes: GET /api/run-code is "run_code",
// GET /api/today-code "today_code", POST /api/go-on "go_on" (no body is
// read), GET /api/run-card "run_card" and POST /api/check-run-card (the body
// is the card's text as a JSON string) "check_run_card". A success answers
// 200 with the command's JSON; every failure answers a non-2xx status with
// {"error": "text"}.
//
// Two additions for the page itself, which other callers never see:
// - GET /api/state?holds=N answers the world as the pieces a page holding
//   reply N lacks (reply_delta.hpp; N = 0, or a reply no longer kept, gets a
//   complete one). Without the parameter the answer is the whole view, as
//   it always was.
// - A page names itself with ?page=ID on /api/state and says it leaves with
//   POST /api/leave (the body is its ID as a JSON string); both reach the
//   page signals, which run the clock only while a page is open
//   (clock_keeper.hpp).
//
// Runs after the request has passed the request policy (so every page here
// is signed in); knows nothing of sockets or of the HTTP library.

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "named_value.hpp"
#include "reply_delta.hpp"
#include "result.hpp"

namespace vantorr::web {

struct HttpAnswer {
    int status = 200;
    std::string body;  // always JSON
    bool operator==(const HttpAnswer&) const = default;
};

// One request under /api/ as the HTTP engine received it.
struct ApiRequest {
    std::string_view method;
    std::string_view path;   // the target's path, without the query
    std::span<const NamedValue> query;  // the query parameters, decoded, in the order sent
    std::string_view body;
};

// Runs one console command (in the program: Runtime::command).
using CommandRunner = std::function<Result<std::string>(std::string_view name, const nlohmann::json& arguments)>;

// What the pages do, for the clock keeper. `page` is the page's own name,
// or "" for a caller that names none. Either may be empty: nobody listens.
struct PageSignals {
    std::function<void(std::string_view page)> asked_for_world;
    std::function<void(std::string_view page)> left;
};

inline constexpr std::string_view kLeavePath = "/api/leave";

// How many replies the state stream keeps to build on: one per page asking
// in turn, with room for a few tabs.
inline constexpr std::size_t kKeptStateReplies = 4;

class ApiEndpoints {
public:
    // The state stream's first reply number is random, so that a page kept
    // open across a restart of the server never takes a new reply for the
    // one it holds; tests pass their own settings.
    explicit ApiEndpoints(CommandRunner run_command, PageSignals signals = {});
    ApiEndpoints(CommandRunner run_command, PageSignals signals, ReplyDeltaSettings state_replies);

    // Safe to call from several threads at once.
    HttpAnswer answer(const ApiRequest& request);

private:
    HttpAnswer answer_state(const ApiRequest& request);
    HttpAnswer answer_leave(const ApiRequest& request);

    CommandRunner run_command_;
    PageSignals signals_;
    std::mutex state_mutex_;  // the state stream, one reply at a time
    ReplyDelta state_replies_;
};

// {"error": text}, with any invalid UTF-8 in the text replaced rather than fatal.
std::string error_body(std::string_view text);

}  // namespace vantorr::web
