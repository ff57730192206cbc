#pragma once
// May a connection from `source` to `destination` for `service` pass? A pure
// read of host states, deny rules, zones and segmentation. Endpoints that are
// not server ids are outside addresses.

#include <string_view>

#include "model.hpp"

namespace vantorr {

inline constexpr std::string_view kExfiltrationAddress = "203.0.113.88";

bool can_connect(const World& world, std::string_view source, std::string_view destination,
                 std::string_view service);

}  // namespace vantorr
