#pragma once
// The built-in catalogue of purchasable services and attack kinds. It is a
// JSON text compiled into the program, parsed once on first use; it is never
// part of the world and never saved, so a save always sees the catalogue of
// the program that loads it.

#include <string_view>

#include "model.hpp"

namespace vantorr {

// The catalogue text exactly as built into the program.
extern const std::string_view kCatalogJson;

// The parsed catalogue (parsed on the first call; an unparsable built-in
// text stops the program with "valid bundled catalog").
const Catalog& catalog();

// The first service whose kind equals `kind` byte for byte, or nullptr.
const ServiceSpec* service_spec(std::string_view kind);

// The catalogue's attack of that kind, or nullptr.
const AttackSpec* attack_spec(CampaignKind kind);

}  // namespace vantorr
