#pragma once
// Detection over the events of the current clock step: four alert rules,
// de-duplication against open alerts, the 60-alert bound, and the campaign
// timeline update.

#include "model.hpp"

namespace vantorr {

void detect(World& world);

}  // namespace vantorr
