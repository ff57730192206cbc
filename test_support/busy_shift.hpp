#pragma once
// A busy shift played through the core, for the run card's tests and bench:
// the clock paused and resumed every half minute, a web server bought every ten minutes (when the cash allows), a
// patch after every advisory and a rotation after every leak, as an
// attentive player answers them; played to the shift's end.

#include <string>

#include "model.hpp"

namespace vantorr {

// The shift of 2026-12-17, so that the figures do not move with the day.
std::string busy_shift_code();

World busy_shift();

}  // namespace vantorr
