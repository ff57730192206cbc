#pragma once
// Writing the security event log.

#include <string_view>

#include "model.hpp"

namespace vantorr {

// Appends one event with the next id and the current tick; the log keeps its
// newest kMaxEvents events.
void emit(World& world, EventKind kind, std::string_view host, std::string_view source_ip,
          std::string_view destination, std::string_view user, std::string_view message);

}  // namespace vantorr
