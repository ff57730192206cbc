#pragma once
// Brotli (RFC 7932) decompression of a buffer whose decompressed length is known.

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace vantorr {

// The decompressed bytes, or nothing when the input is not a valid Brotli
// stream of exactly `decoded_size` bytes.
std::optional<std::string> brotli_decode(std::span<const unsigned char> compressed, std::size_t decoded_size);

}  // namespace vantorr
