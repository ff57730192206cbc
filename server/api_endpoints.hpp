#pragma once
// The three endpoints of the console page in a browser, mapped onto the
// console commands: GET /api/state is "get_world", POST /api/action (the body
// is the action object) is "act", POST /api/search (the body is the query as
// a JSON string) is "search_logs". A success answers 200 with the command's
// JSON; every failure answers a non-2xx status with {"error": "text"}.
//
// Runs after the request has passed the request policy; knows nothing of
// sockets or of the HTTP library.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr::web {

struct HttpAnswer {
    int status = 200;
    std::string body;  // always JSON
    bool operator==(const HttpAnswer&) const = default;
};

// Runs one console command (in the program: Runtime::command).
using CommandRunner = std::function<Result<std::string>(std::string_view name, const nlohmann::json& arguments)>;

HttpAnswer answer_api(std::string_view method, std::string_view path, std::string_view body,
                      const CommandRunner& run_command);

// {"error": text}, with any invalid UTF-8 in the text replaced rather than fatal.
std::string error_body(std::string_view text);

}  // namespace vantorr::web
