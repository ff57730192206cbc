#pragma once
// One request as the HTTP engine read it, as plain data: the request line's
// parts, the header lines and the query parameters in the order sent, and
// the body. The engine is the only parser of the bytes; the request policy
// and the endpoints see what it read through these functions. Pure.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checked.hpp"
#include "named_value.hpp"
#include "request_policy.hpp"

namespace vantorr::web {

// A browser's request head is well under 8 KiB and 30 lines; these leave room
// for long cookie headers set by other programs on this computer's loopback
// address, and nothing more.
inline constexpr std::size_t kMaxHeadBytes = 32 * 1024;
inline constexpr std::size_t kMaxHeadLines = 100;  // the request line and the header lines

struct ReceivedRequest {
    std::string method;
    std::string path;                // decoded, without the query
    std::vector<NamedValue> query;   // decoded; a parameter without "=" has an empty value
    std::vector<NamedValue> headers;
    std::size_t head_bytes = 0;      // the request line and the header lines, as received
    std::string body;
};

// The value of a header that may come only once: nullopt when absent. Two of
// them is an attempt to make two readers disagree: "" fails every check.
std::optional<std::string_view> single_header(const ReceivedRequest& request, std::string_view name);

// Every Cookie header, joined with "; ".
std::string joined_cookies(const ReceivedRequest& request);

// The first query parameter called `name`, or nullopt.
std::optional<std::string_view> query_value(const ReceivedRequest& request, std::string_view name);

// What the request policy looks at. The facts point into `request` and
// `cookies` (joined_cookies of it), which must outlive them.
RequestFacts request_facts(const ReceivedRequest& request, const std::string& cookies);

// Refused 431 "Request headers too large: ..." past kMaxHeadLines or kMaxHeadBytes.
Checked check_head_bounds(const ReceivedRequest& request);

// Adds the next piece of the body as it arrives. False, and nothing added,
// when the body would pass kMaxRequestBodyBytes.
bool append_body(ReceivedRequest& request, std::string_view piece);

}  // namespace vantorr::web
