#pragma once
// A plain SHA-256 (FIPS 180-4) for the tests, so the policy's script hash is
// checked against the served bytes by an implementation independent of the
// one that generated it.

#include <string>
#include <string_view>

namespace vantorr::testing {

// The 32-byte digest of `data`.
std::string sha256(std::string_view data);

// Standard base64 with padding.
std::string base64(std::string_view bytes);

}  // namespace vantorr::testing
