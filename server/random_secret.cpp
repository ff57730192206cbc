#include "random_secret.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>

namespace vantorr::web {

Result<std::string> random_secret() {
    std::array<unsigned char, kSecretBytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom blocks only until the kernel's pool is first seeded, which
        // has long happened by the time anyone runs a program.
        const auto got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail("No random source for the session secret: " + std::generic_category().message(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string text;
    text.reserve(kSecretLength);
    for (const unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0f];
    }
    return text;
}

bool is_secret_text(std::string_view text) {
    return text.size() == kSecretLength &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace vantorr::web
