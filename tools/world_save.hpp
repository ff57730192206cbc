#pragma once
// Writes a world as the save a program would find: "world.sqlite" in a data
// directory, created first like the programs create theirs. This is how a
// scenario becomes a prepared world for vantorr-web and the end-to-end tests.

#include <filesystem>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// Creates `data_directory` (and its parents) when missing, then replaces the
// world saved there. Fails with the operating system's or the store's own
// text; a failure leaves any earlier save as it was. A save that a running
// game holds is refused, like a second copy of the game would be.
[[nodiscard]] Status save_world(const World& world, const std::filesystem::path& data_directory);

}  // namespace vantorr
