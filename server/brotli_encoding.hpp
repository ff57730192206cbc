#pragma once
// Brotli for answers the browser accepts it for. The page's own files are
// built into the program already compressed and go out as they are stored;
// a JSON answer is compressed only when it is large enough for the bytes
// saved to outweigh the time spent.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantorr::web {

// Below this a JSON answer goes out as it is: compressing it would cost more
// time than sending the bytes over the loopback saves.
inline constexpr std::size_t kCompressJsonFrom = 16 * 1024;

// True when an Accept-Encoding value lists "br" (any case) without q=0.
bool accepts_brotli(std::optional<std::string_view> accept_encoding);

// `text` compressed with a quality that costs about a millisecond per
// hundred kilobytes; nullopt when the encoder fails or saves nothing.
std::optional<std::string> brotli_compress(std::string_view text);

}  // namespace vantorr::web
