#pragma once
// Writing the security event log.

#include <string_view>

#include "model.hpp"

namespace vantorr {

// The source address of the events the operator's console and the system
// itself write.
inline constexpr std::string_view kLocalhost = "127.0.0.1";

// The users of the events no attacker writes: the operator's responses,
// the system's own notes (a service started, a threat, a campaign's close)
// and the routine visitors of the public services.
inline constexpr std::string_view kOperatorUser = "operator";
inline constexpr std::string_view kSystemUser = "system";
inline constexpr std::string_view kVisitorUser = "visitor";

// Appends one event with the next id and the current tick; the log keeps its
// newest kMaxEvents events.
void emit(World& world, EventKind kind, std::string_view host, std::string_view source_ip,
          std::string_view destination, std::string_view user, std::string_view message);

}  // namespace vantorr
