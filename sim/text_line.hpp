#pragma once
// Error lines that quote outside data. A save or a request can hold any bytes;
// the line that reports it must still be one short line of valid UTF-8, fit
// for a terminal, a log and a JSON error body.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorr {

// Long enough for every message the program writes; a quoted value from a
// damaged file is cut well before this.
inline constexpr std::size_t kMaxErrorLineBytes = 400;

// How much of an outside value an error line quotes.
inline constexpr std::size_t kMaxExcerptBytes = 40;

// `text` as one line of valid UTF-8: every ill-formed byte becomes U+FFFD,
// every control character (line breaks included) a space, and a text longer
// than `max_bytes` is cut at a character boundary and ends in "…".
std::string one_line(std::string_view text, std::size_t max_bytes = kMaxErrorLineBytes);

// An outside value to quote inside an error line: one_line, cut at kMaxExcerptBytes.
inline std::string excerpt(std::string_view value) { return one_line(value, kMaxExcerptBytes); }

// The excerpt in double quotes: `Run code "VT9-..." is ...`. Not named
// quoted: a std::string argument would find std::quoted by its namespace.
std::string quoted_excerpt(std::string_view value);

}  // namespace vantorr
