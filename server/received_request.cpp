/*
 * Reads headers, cookies and query parameters from a ReceivedRequest by linear scans in the order
 * they were sent. It bundles them into RequestFacts for the request policy, and bounds the head
 * and body sizes.
 */
#include "received_request.hpp"

#include <algorithm>

namespace vantorr::web {
namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Header names are case-insensitive.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

}  // namespace

std::optional<std::string_view> single_header(const ReceivedRequest& request, std::string_view name) {
    std::optional<std::string_view> found;
    for (const auto& header : request.headers) {
        // Names are compared ignoring ASCII case, so "host" and "Host" count as the same header
        // and together make a duplicate.
        if (!same_name(header.name, name)) continue;
        // A second match ends the search with an empty value rather than either of the two.
        if (found) return std::string_view{};
        found = header.value;
    }
    return found;
}

std::string joined_cookies(const ReceivedRequest& request) {
    std::string joined;
    for (const auto& header : request.headers) {
        if (!same_name(header.name, "Cookie")) continue;
        if (!joined.empty()) joined += "; ";
        joined += header.value;
    }
    return joined;
}

std::optional<std::string_view> query_value(const ReceivedRequest& request, std::string_view name) {
    // Names are compared exactly and the first match wins. A bare "?token" yields an empty value,
    // which still counts as carrying a token.
    for (const auto& parameter : request.query) {
        if (parameter.name == name) return parameter.value;
    }
    return std::nullopt;
}

RequestFacts request_facts(const ReceivedRequest& request, const std::string& cookies) {
    return RequestFacts{
        .method = request.method,
        .path = request.path,
        .host = single_header(request, "Host"),
        .origin = single_header(request, "Origin"),
        .content_type = single_header(request, "Content-Type"),
        .content_length = single_header(request, "Content-Length"),
        .transfer_encoding = single_header(request, "Transfer-Encoding"),
        .content_encoding = single_header(request, "Content-Encoding"),
        .cookie = cookies,
        .carries_token = query_value(request, "token").has_value(),
    };
}

Checked check_head_bounds(const ReceivedRequest& request) {
    // The +1 counts the request line: 99 header lines make 100 lines and pass, while 100 header
    // lines make 101 and are refused.
    if (request.headers.size() + 1 <= kMaxHeadLines && request.head_bytes <= kMaxHeadBytes) return Checked::passed();
    return Refusal{431, "Request headers too large: at most " + std::to_string(kMaxHeadLines) + " lines and " +
                            std::to_string(kMaxHeadBytes) + " bytes."};
}

bool append_body(ReceivedRequest& request, std::string_view piece) {
    // Compared against the remaining room rather than size plus piece, so the sum cannot overflow.
    // This relies on the body never passing the limit, which holds while it grows only through
    // here.
    if (piece.size() > kMaxRequestBodyBytes - request.body.size()) return false;
    request.body.append(piece);
    return true;
}

}  // namespace vantorr::web
