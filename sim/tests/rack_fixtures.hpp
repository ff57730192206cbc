#pragma once
// The rack's servers as a test fixture changes them.

#include <stdexcept>
#include <string>
#include <string_view>

#include "model.hpp"
#include "rack.hpp"

namespace vantorr {

// The server with this id; a fixture that names a server its rack lacks is a
// broken fixture, not a finding, so it throws instead of failing an assertion.
inline Server& server(World& world, std::string_view id) {
    Server* found = find_server(world, id);
    if (!found) throw std::logic_error("fixture has no server " + std::string(id));
    return *found;
}

}  // namespace vantorr
