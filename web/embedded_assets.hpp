#pragma once
// The built console page as the build embeds it (a generated source defines
// these). Only assets.cpp reads it; everything else uses assets.hpp.

#include <cstddef>
#include <span>
#include <string_view>

namespace vantorr::embedded {

struct EmbeddedFile {
    std::string_view path;          // "/index.html", "/assets/index-<hash>.js", ...
    std::string_view content_type;  // sent with the decompressed bytes
    const unsigned char* brotli;    // the file's bytes, Brotli-compressed (RFC 7932)
    std::size_t brotli_size;
    std::size_t size;               // length of the decompressed file
};

std::span<const EmbeddedFile> files();

// SHA-256 of the module script's bytes, base64-encoded.
std::string_view module_script_sha256();

// Origin of the usage-analytics endpoint the page was built with, or empty
// (no analytics, or an endpoint on the page's own origin).
std::string_view analytics_origin();

// The public project key the page was built with, or empty (no analytics).
std::string_view analytics_key();

}  // namespace vantorr::embedded
