#pragma once
// Brotli for the answers where it pays. The page's own files are built into
// the program already compressed, so a browser that accepts Brotli gets
// them as they are stored, at no cost per request. JSON answers go out as
// they are: on the loopback, the only network vantorr-web serves, compressing
// even the largest (the full world's 1.2 MB) takes longer than sending it
// (3.4 ms at Brotli's fastest setting against about 2 ms for the bytes),
// before the browser has spent anything on decompressing it.

#include <optional>
#include <string_view>

namespace vantorr::web {

// True when an Accept-Encoding value lists "br" (any case) without q=0.
bool accepts_brotli(std::optional<std::string_view> accept_encoding);

}  // namespace vantorr::web
