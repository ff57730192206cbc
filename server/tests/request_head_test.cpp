/*
 * Checks scan_request_head, which finds where a request head ends in the bytes received so far,
 * resuming from a HeadProgress between calls. It reports Incomplete, Complete with the head's
 * length, or TooLarge once the byte or line bound is passed.
 */
#include "request_head.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vantorr::web {
namespace {

HeadScan scan_whole(const std::string& received, const HeadLimits& limits = {}) {
    HeadProgress progress;
    return scan_request_head(received, progress, limits);
}

// With at most 64 bytes and 3 lines, the request line counts as a line. The length runs through
// the blank line and not into a body: 28 of 30 bytes in the POST row. The 64-byte row is 19 bytes
// of request line and header prefix, 41 x's and 4 line-end bytes. A line with no end is refused
// once it passes 64 bytes.
TEST(RequestHead, FindsTheEndOfTheHeadWithinItsBounds) {
    const HeadLimits small{.max_bytes = 64, .max_lines = 3};
    const struct {
        const char* why;
        std::string received;
        HeadScan scan;
    } cases[] = {
        {"nothing yet", "", {HeadState::Incomplete, 0}},
        {"a request line only", "GET / HTTP/1.1\r\n", {HeadState::Incomplete, 0}},
        {"a whole head", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", {HeadState::Complete, 27}},
        {"a head and a body after it", "POST / HTTP/1.1\r\nHost: a\r\n\r\n{}", {HeadState::Complete, 28}},
        {"bare line feeds", "GET / HTTP/1.1\nHost: a\n\n", {HeadState::Complete, 24}},
        {"three lines, the most allowed", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\n\r\n", {HeadState::Complete, 30}},
        {"a fourth line", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\n", {HeadState::TooLarge, 0}},
        {"a head of exactly the byte bound", "GET / HTTP/1.1\r\nX: " + std::string(41, 'x') + "\r\n\r\n",
         {HeadState::Complete, 64}},
        {"one byte over", "GET / HTTP/1.1\r\nX: " + std::string(42, 'x') + "\r\n\r\n", {HeadState::TooLarge, 0}},
        {"a line that never ends", "GET /" + std::string(70, 'a'), {HeadState::TooLarge, 0}},
    };
    for (const auto& row : cases) EXPECT_EQ(scan_whole(row.received, small), row.scan) << row.why;
}

// progress carries the position between calls, and line_start never points past what was received.
// The blank line that ends the head is not among the three lines counted.
TEST(RequestHead, AHeadArrivingAByteAtATimeIsScannedOnce) {
    const std::string head = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:7430\r\nCookie: a=b\r\n\r\n";
    std::string received;
    HeadProgress progress;
    HeadScan scan;
    for (std::size_t i = 0; i < head.size(); ++i) {
        received += head[i];
        scan = scan_request_head(received, progress);
        if (i + 1 < head.size()) {
            ASSERT_EQ(scan.state, HeadState::Incomplete) << "after byte " << i;
        }
        EXPECT_LE(progress.line_start, received.size());
    }
    EXPECT_EQ(scan, (HeadScan{HeadState::Complete, head.size()}));
    EXPECT_EQ(progress.lines, 3u);
}

// At the default bounds, a request line and 99 headers make 100 lines and pass, and a 101st line
// is TooLarge. A single cookie line of kMaxHeadBytes is TooLarge before it ends.
TEST(RequestHead, AFloodOfHeaderLinesIsCutAtTheDefaultBounds) {
    std::string lines = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 99; ++i) lines += "X: 1\r\n";
    EXPECT_EQ(scan_whole(lines + "\r\n").state, HeadState::Complete);
    EXPECT_EQ(scan_whole(lines + "X: 1\r\n").state, HeadState::TooLarge);
    EXPECT_EQ(scan_whole("GET / HTTP/1.1\r\nCookie: " + std::string(kMaxHeadBytes, 'c')).state, HeadState::TooLarge);
}

}  // namespace
}  // namespace vantorr::web
