/*
 * Tests brotli_decode by round-tripping text through the Brotli encoder, and by feeding it damaged
 * streams and wrong declared sizes, all of which it must refuse.
 */
#include "brotli_decode.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantorr {
namespace {

std::vector<unsigned char> compress(const std::string& text) {
    // The buffer is sized for the largest possible output at this input length, then cut to the
    // bytes actually written.
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()));
    std::size_t size = out.size();
    const bool ok = BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    // A failed compress is reported, but the test goes on with whatever was written.
    EXPECT_TRUE(ok);
    out.resize(size);
    return out;
}

TEST(BrotliDecode, RoundTripsTextAndEmptyInput) {
    // Covers ordinary markup, the empty string (decoded_size 0, so only the one slack byte) and a
    // 100004-byte input.
    for (const std::string& text : {std::string("<!doctype html><div id=\"root\"></div>"), std::string(),
                                   std::string(100000, 'x') + "tail"}) {
        const auto decoded = brotli_decode(compress(text), text.size());
        ASSERT_TRUE(decoded.has_value()) << "length " << text.size();
        EXPECT_EQ(*decoded, text);
    }
}

TEST(BrotliDecode, RefusesCorruptOrMislabelledStreams) {
    const std::string text = "body { color: #dbe3e2; }";
    const auto good = compress(text);
    auto truncated = good;
    truncated.resize(good.size() / 2);
    const std::vector<unsigned char> garbage = {0xff, 0x00, 0x13, 0x37, 0x42};

    struct Case {
        const char* why;
        std::vector<unsigned char> stream;
        std::size_t declared_size;
    };
    // One byte too few lets the decoder spill into the slack byte, so written comes out one larger
    // than declared. One byte too many leaves written one short.
    const Case cases[] = {
        {"a truncated stream", truncated, text.size()},
        {"bytes that are not Brotli", garbage, text.size()},
        {"a declared size too small", good, text.size() - 1},
        {"a declared size too large", good, text.size() + 1},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(brotli_decode(c.stream, c.declared_size).has_value()) << c.why;
    }
}

}  // namespace
}  // namespace vantorr
