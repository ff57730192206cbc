/*
 * Splits an Accept-Encoding value at commas and compares each coding's name with "br", ignoring
 * ASCII case and surrounding spaces or tabs. The first "br" found decides: Brotli is accepted
 * unless that coding carries a q parameter whose value is made only of zeros and dots.
 */
#include "brotli_encoding.hpp"

#include <algorithm>

namespace vantorr::web {
namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    // A text of nothing but spaces and tabs trims to an empty view, so the caller's comparison
    // with "q" or "br" fails.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower_ascii(x) == lower_ascii(y); });
}

// "q=0", "q=0.0", "q=0.000": the coding is refused.
bool is_zero_quality(std::string_view parameters) {
    while (!parameters.empty()) {
        const auto end = parameters.find(';');
        const auto parameter = trim(parameters.substr(0, end));
        parameters = end == std::string_view::npos ? std::string_view{} : parameters.substr(end + 1);
        const auto equals = parameter.find('=');
        if (equals == std::string_view::npos || !equals_ignoring_case(trim(parameter.substr(0, equals)), "q")) continue;
        const auto value = trim(parameter.substr(equals + 1));
        // Only the first q parameter counts: "q=0" and "q=0.000" refuse, while "q=0.5" accepts
        // because '5' is neither '0' nor '.'.
        return !value.empty() && value.find_first_not_of("0.") == std::string_view::npos;
    }
    return false;
}

}  // namespace

bool accepts_brotli(std::optional<std::string_view> accept_encoding) {
    if (!accept_encoding) return false;
    std::string_view rest = *accept_encoding;
    while (!rest.empty()) {
        const auto end = rest.find(',');
        const auto coding = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const auto semicolon = coding.find(';');
        if (!equals_ignoring_case(trim(coding.substr(0, semicolon)), "br")) continue;
        // Example: "gzip, BR;q=0" reaches "BR", finds ";q=0" and returns false; "br" with no
        // parameters returns true at once.
        return semicolon == std::string_view::npos || !is_zero_quality(coding.substr(semicolon + 1));
    }
    return false;
}

}  // namespace vantorr::web
