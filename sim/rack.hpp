#pragma once
// The rack's servers: adding one of a catalogue kind, and finding one by id.

#include <string_view>

#include "model.hpp"

namespace vantorr {

// Appends a new, undeployed server of a catalogue kind and authorises the
// deployment user for it. Callers validate the kind; an unknown kind stops
// the program with "validated service".
void add_server(World& world, std::string_view kind);

// The first server whose id equals `id` byte for byte, or nullptr.
Server* find_server(World& world, std::string_view id);
const Server* find_server(const World& world, std::string_view id);

}  // namespace vantorr
