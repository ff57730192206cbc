#pragma once
// Finding the end of a request head (the request line and the header lines,
// up to the first empty line) in the bytes a connection has sent so far,
// within a bound on lines and bytes. Pure: no sockets, no clock.
//
// The HTTP library would store every header line it is sent, for as long as
// they keep coming; the head is therefore collected and bounded before the
// library sees any of it.

#include <cstddef>
#include <string_view>

namespace vantorr::web {

// A browser's request head is well under 8 KiB and 30 lines; these leave room
// for long cookie headers set by other programs on this computer's loopback
// address, and nothing more.
inline constexpr std::size_t kMaxHeadBytes = 32 * 1024;
inline constexpr std::size_t kMaxHeadLines = 100;  // the request line and the header lines

enum class HeadState {
    Incomplete,  // more bytes are needed
    Complete,    // `length` bytes hold the whole head, its empty line included
    TooLarge,    // more lines or bytes than the bounds allow: answer 431
};

struct HeadScan {
    HeadState state = HeadState::Incomplete;
    std::size_t length = 0;
    bool operator==(const HeadScan&) const = default;
};

// Where an earlier scan of the same bytes stopped, so that a head arriving a
// byte at a time is scanned once in all, not once per byte.
struct HeadProgress {
    std::size_t line_start = 0;  // offset of the first line not yet ended
    std::size_t lines = 0;       // lines ended so far
};

struct HeadLimits {
    std::size_t max_bytes = kMaxHeadBytes;
    std::size_t max_lines = kMaxHeadLines;
};

// Scans `received` (everything the connection sent since its last request)
// from `progress` on. A line ends with LF, with or without CR before it; an
// empty line ends the head.
HeadScan scan_request_head(std::string_view received, HeadProgress& progress, const HeadLimits& limits = {});

}  // namespace vantorr::web
