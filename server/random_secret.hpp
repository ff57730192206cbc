#pragma once
// Unguessable secrets for the browser-mode server, from the kernel's
// random source.

#include <cstddef>
#include <string>
#include <string_view>

#include "result.hpp"

namespace vantorr::web {

// 32 random bytes (256 bits), written as 64 lowercase hexadecimal digits so
// the secret can travel in an address and a cookie unescaped.
inline constexpr std::size_t kSecretBytes = 32;
inline constexpr std::size_t kSecretLength = 2 * kSecretBytes;

Result<std::string> random_secret();

// True when `text` has the form random_secret produces.
bool is_secret_text(std::string_view text);

}  // namespace vantorr::web
