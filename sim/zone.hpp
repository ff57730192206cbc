#pragma once
// The two network zones a server stands in, named as the catalogue and a
// server's "zone" write them: "dmz", the public web tier that outside
// addresses reach, and "internal", behind it.

#include <array>
#include <string_view>

#include "enum_names.hpp"
#include "model.hpp"

namespace vantorr {

enum class Zone : u8 { dmz, internal };
// the last enumerator: a name table is sized by it, so it moves with a new one
inline constexpr Zone kLastZone = Zone::internal;

template <>
struct EnumNames<Zone> {
    static constexpr auto names = std::to_array<std::string_view>({"dmz", "internal"});
};
static_assert(EnumNames<Zone>::names.size() == count_through(kLastZone));

// Whether `server` stands in `zone`: the one place a zone's name is compared.
inline bool in_zone(const Server& server, Zone zone) { return server.zone == enum_name(zone); }

}  // namespace vantorr
