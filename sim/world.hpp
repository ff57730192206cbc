#pragma once
// Building and changing the world's fixed parts: the starting world, new rack
// servers, charging money, and writing the security event log.

#include <string_view>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// The world a new player starts with: one deployed "WEB-01", $160.00, seed 42,
// three personas, the "auth-burst" rule and a single start-up event.
World starting_world();

// Appends a new, undeployed server of a catalogue kind and authorises the
// deployment user for it. Callers validate the kind; an unknown kind stops
// the program with "validated service".
void add_server(World& world, std::string_view kind);

// Charges `dollars` whole dollars; "Requires $<dollars>" when cash is short.
Status spend(World& world, i64 dollars);

// Appends one event with the next id and the current tick; the log keeps its
// newest 600 events.
void emit(World& world, EventKind kind, std::string_view host, std::string_view source_ip,
          std::string_view destination, std::string_view user, std::string_view message);

// The first server whose id equals `id` byte for byte, or nullptr.
Server* find_server(World& world, std::string_view id);
const Server* find_server(const World& world, std::string_view id);

// One draw of the world's xorshift64 generator (the state is `seed`).
u64 draw(World& world);

// Whole dollars per minute: revenue of online servers minus every server's
// cost. The clock books it and the console shows it.
i64 net_per_min(const World& world);

}  // namespace vantorr
