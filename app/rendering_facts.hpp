#pragma once
// The facts the rendering choice is made from (rendering_choice.hpp), read
// from the environment, /sys and /proc, and the X server when GTK will use
// one. Cheap enough for every start: no OpenGL driver is loaded (loading
// Mesa's software driver alone takes about 150 ms).

#include "rendering_choice.hpp"

namespace vantorr::app {

// Call before GTK is initialised: it opens and closes its own short
// connection to the X server.
RenderingFacts gather_rendering_facts();

}  // namespace vantorr::app
