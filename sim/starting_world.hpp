#pragma once
// The world a new player starts with.

#include "model.hpp"

namespace vantorr {

// One deployed "WEB-01", $160.00, seed 42, three personas, the "auth-burst"
// rule and a single start-up event.
World starting_world();

}  // namespace vantorr
