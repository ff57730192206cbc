#include "request_head.hpp"

namespace vantorr::web {

HeadScan scan_request_head(std::string_view received, HeadProgress& progress, const HeadLimits& limits) {
    while (true) {
        const auto end = received.find('\n', progress.line_start);
        if (end == std::string_view::npos) break;
        const std::size_t next = end + 1;
        if (next > limits.max_bytes) return {HeadState::TooLarge, 0};
        const auto line = received.substr(progress.line_start, end - progress.line_start);
        progress.line_start = next;
        if (line.empty() || line == "\r") return {HeadState::Complete, next};
        if (++progress.lines > limits.max_lines) return {HeadState::TooLarge, 0};
    }
    // No more complete lines: the head can still fit only while the bytes
    // received so far leave room for the rest.
    if (received.size() >= limits.max_bytes) return {HeadState::TooLarge, 0};
    return {HeadState::Incomplete, 0};
}

}  // namespace vantorr::web
