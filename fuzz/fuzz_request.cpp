// Any request the HTTP engine could hand vantorr-web, read as the server reads
// it: the head screened before any body, then the answer. The input is laid
// out as the engine would report it, one part per line:
//   METHOD\nPATH\n(?NAME=VALUE\n | NAME: VALUE\n)*\nBODY
// Every refusal must be a JSON error that closes the connection; every
// answer a known status whose JSON parses, Brotli only where the request
// accepts it; no request may reach the commands without passing the policy,
// or fail with 500.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "brotli_encoding.hpp"
#include "request_router.hpp"

namespace {

using namespace vantorr;
using namespace vantorr::web;

constexpr std::uint16_t kPort = 7430;
const std::string kToken(64, '7');
const std::string kSecret(64, 'e');

std::string_view next_line(std::string_view& rest) {
    const auto end = rest.find('\n');
    const auto line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return line;
}

ReceivedRequest read_request(std::string_view input) {
    ReceivedRequest request;
    std::string_view rest = input;
    request.method = next_line(rest);
    request.path = next_line(rest);
    while (!rest.empty()) {
        const auto line = next_line(rest);
        if (line.empty()) break;
        const bool query = line.front() == '?';
        const std::size_t start = query ? 1 : 0;
        const auto separator = line.find(query ? '=' : ':', start);
        const auto name = line.substr(start, separator == std::string_view::npos ? separator : separator - start);
        const auto value = separator == std::string_view::npos ? std::string_view{} : line.substr(separator + 1);
        auto& into = query ? request.query : request.headers;
        into.push_back({std::string(name), std::string(value)});
    }
    request.head_bytes = input.size() - rest.size();
    // The body in two pieces, as the engine hands it over.
    const auto half = rest.size() / 2;
    if (append_body(request, rest.substr(0, half))) append_body(request, rest.substr(half));
    return request;
}

bool is_json_error(std::string_view body) {
    const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    return json.is_object() && json.contains("error") && json["error"].is_string() &&
           !json["error"].get<std::string>().empty();
}

bool has_header(const WebAnswer& answer, std::string_view name, std::string_view value) {
    for (const auto& header : answer.headers) {
        if (header.name == name && header.value == value) return true;
    }
    return false;
}

const Routes& routes() {
    static const Routes routes{
        AccessPolicy{kPort, kToken, kSecret},
        std::make_unique<ApiEndpoints>([](std::string_view name, const nlohmann::json&) -> Result<std::string> {
            if (name == "search_logs") return fail("Each filter needs one value");
            return std::string(R"({"tick":1})");
        }),
        [](std::string_view body) { return HttpAnswer{200, "{\"accepted\":" + std::to_string(body.size()) + "}"}; },
        PageFiles{{{"/index.html", "text/html; charset=utf-8", "<html></html>", "<stored>"}}, "default-src 'self'"}};
    return routes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto request = read_request(std::string_view(reinterpret_cast<const char*>(data), size));
    if (request.body.size() > kMaxRequestBodyBytes) std::abort();
    if (const auto screened = screen_head(request, routes().policy); !screened) {
        static const std::set<int> kRefusals{400, 401, 403, 405, 411, 413, 415, 431};
        const auto refusal = refusal_answer(screened.refusal(), request);
        if (!kRefusals.contains(refusal.status) || !refusal.closes_connection) std::abort();
        // A page address refused for want of the session gets the tiny page instead.
        const bool page_for_browser = refusal.status == 401 && !is_api_path(request.path);
        if (!page_for_browser && !is_json_error(body_bytes(refusal))) std::abort();
        return 0;
    }
    // Past the policy: only this server's own host, a known method, a body of
    // a declared length within the bound, and on /api/ the session cookie.
    if (is_api_path(request.path) && !shows_session(request, routes().policy)) std::abort();
    const auto answer = answer_request(request, routes());
    static const std::set<int> kAnswers{200, 303, 400, 403, 404, 405, 422};
    if (!kAnswers.contains(answer.status)) std::abort();
    if (has_header(answer, "Content-Encoding", "br") && !accepts_brotli(single_header(request, "Accept-Encoding"))) {
        std::abort();
    }
    if (has_header(answer, "Content-Type", "application/json; charset=utf-8") &&
        nlohmann::json::parse(body_bytes(answer), nullptr, /*allow_exceptions=*/false).is_discarded()) {
        std::abort();
    }
    return 0;
}
