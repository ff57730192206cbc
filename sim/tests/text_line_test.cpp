/*
 * Checks one_line, which turns arbitrary bytes into one line of valid UTF-8 within an optional
 * byte limit, and excerpt, which cuts its input at kMaxExcerptBytes.
 */
#include "text_line.hpp"

#include <gtest/gtest.h>

namespace vantorr {
namespace {

TEST(OneLine, AnyBytesBecomeOneLineOfValidUtf8) {
    const struct {
        const char* why;
        std::string text;
        std::string line;
    } cases[] = {
        {"plain ASCII", "unknown variant `x`", "unknown variant `x`"},
        {"valid two-, three- and four-byte characters", "\xC2\xB7 \xE2\x86\x92 \xF0\x9F\x94\x92",
         "\xC2\xB7 \xE2\x86\x92 \xF0\x9F\x94\x92"},
        {"a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
        {"a lone 0xFF", "\xFF", "\xEF\xBF\xBD"},
        {"a truncated sequence at the end", "ab\xE2\x86", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"line breaks, tabs, NUL and DEL", std::string("a\nb\r\tc\0d\x7F", 9), "a b  c d "},
    };
    // Each byte of a rejected sequence is replaced on its own, so a three-byte surrogate gives
    // three replacements. Each control byte becomes one space, which is why CR followed by tab
    // gives two; that text is built with length 9 so its NUL is kept.
    for (const auto& row : cases) EXPECT_EQ(one_line(row.text), row.line) << row.why;
}

TEST(OneLine, LongTextIsCutAtACharacterBoundary) {
    // Ten bytes are cut to four, and a three-byte marker is appended after the kept bytes.
    EXPECT_EQ(one_line(std::string(10, 'a'), 4), "aaaa\xE2\x80\xA6");
    // Four two-byte characters in 5 bytes: the third would straddle the cut.
    EXPECT_EQ(one_line("\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7", 5), "\xC2\xB7\xC2\xB7\xE2\x80\xA6");
    EXPECT_EQ(one_line("exact", 5), "exact");
    // However long the input, the result is kMaxExcerptBytes plus the three bytes of the marker.
    EXPECT_EQ(excerpt(std::string(50'000'000, 'z')).size(), kMaxExcerptBytes + 3);
}

}  // namespace
}  // namespace vantorr
