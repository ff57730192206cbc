/*
 * Computes SHA-256 and base64 without a library. sha256 pads the input to whole 64-byte blocks and
 * runs compress_block on each in order over an eight-word state. It then writes that state out
 * big-endian as the 32-byte digest. base64 turns each three-byte group into four characters.
 */
#include "sha256.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantorr::testing {
namespace {

// The 64 round constants of FIPS 180-4, indexed by round number.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Called only with shifts from 2 to 25, so neither shift reaches 32, which would be undefined for
// a 32-bit word.
std::uint32_t rotate_right(std::uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

void compress_block(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
    std::array<std::uint32_t, 64> schedule{};
    // The first 16 schedule words are the block read as big-endian 32-bit words.
    for (int i = 0; i < 16; ++i) {
        schedule[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
                      std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const auto s0 = rotate_right(schedule[i - 15], 7) ^ rotate_right(schedule[i - 15], 18) ^ (schedule[i - 15] >> 3);
        const auto s1 = rotate_right(schedule[i - 2], 17) ^ rotate_right(schedule[i - 2], 19) ^ (schedule[i - 2] >> 10);
        // Unsigned overflow wraps, which gives the addition modulo 2^32 that the algorithm
        // requires.
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    // The rounds work on copies of the eight words, so state keeps the previous chaining value
    // until the final sum.
    auto [a, b, c, d, e, f, g, h] = state;
    for (int i = 0; i < 64; ++i) {
        const auto t1 = h + (rotate_right(e, 6) ^ rotate_right(e, 11) ^ rotate_right(e, 25)) + ((e & f) ^ (~e & g)) +
                        kRoundConstants[i] + schedule[i];
        const auto t2 = (rotate_right(a, 2) ^ rotate_right(a, 13) ^ rotate_right(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> worked = {a, b, c, d, e, f, g, h};
    // Adding instead of replacing chains each block onto the result of the blocks before it.
    for (int i = 0; i < 8; ++i) state[i] += worked[i];
}

}  // namespace

std::string sha256(std::string_view data) {
    std::array<std::uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Padding: a 1 bit, zeros up to 56 bytes mod 64, then the bit length big-endian.
    std::string padded(data);
    // The 0x80 byte, the zero fill to 56 mod 64 and the 8 length bytes always make the total a
    // multiple of 64. For example, 3 input bytes pad to 64, while 64 bytes become 65, fill to 120
    // and end at 128.
    padded.push_back(char(0x80));
    while (padded.size() % 64 != 56) padded.push_back('\0');
    const std::uint64_t bit_length = std::uint64_t(data.size()) * 8;
    // Writes the bit count as 8 bytes, most significant first.
    for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(char((bit_length >> shift) & 0xff));
    for (std::size_t offset = 0; offset < padded.size(); offset += 64) {
        compress_block(state, reinterpret_cast<const unsigned char*>(padded.data() + offset));
    }
    std::string digest;
    for (const auto word : state) {
        // The digest is the eight state words, each written big-endian, 32 bytes in all.
        for (int shift = 24; shift >= 0; shift -= 8) digest.push_back(char((word >> shift) & 0xff));
    }
    return digest;
}

std::string base64(std::string_view bytes) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // count is the number of real bytes in this group, 1 to 3, and the missing bytes are
        // filled with zero.
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        }
        for (std::size_t j = 0; j < 4; ++j) {
            // With count real bytes, the first count+1 characters carry data and the rest are '='.
            // So 1 byte gives two characters and "==", 2 bytes give three characters and "=", and
            // empty input gives an empty string.
            text.push_back(j <= count ? kAlphabet[(group >> (18 - 6 * j)) & 0x3f] : '=');
        }
    }
    return text;
}

}  // namespace vantorr::testing
