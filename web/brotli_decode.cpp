#include "brotli_decode.hpp"

#include <cstdint>

#include <brotli/decode.h>

namespace vantorr {

std::optional<std::string> brotli_decode(std::span<const unsigned char> compressed, std::size_t decoded_size) {
    // One byte of slack lets a stream longer than promised show up as a
    // wrong length instead of being cut to fit.
    std::string decoded(decoded_size + 1, '\0');
    std::size_t written = decoded.size();
    const auto result = BrotliDecoderDecompress(compressed.size(), compressed.data(), &written,
                                                reinterpret_cast<std::uint8_t*>(decoded.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || written != decoded_size) return std::nullopt;
    decoded.resize(decoded_size);
    return decoded;
}

}  // namespace vantorr
