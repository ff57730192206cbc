#pragma once
// Whether the web view draws with the GPU or on the CPU, decided once at
// start-up from plain facts about the machine (gathered by
// rendering_facts.hpp), so the decision itself is a pure function.
//
// GPU compositing pays only with a real GPU driver behind OpenGL. Where
// OpenGL is itself software (Mesa's llvmpipe or softpipe, as on a virtual X
// screen, a remote desktop or a machine without a GPU driver), compositing
// costs more CPU and some 70 MB more memory than drawing on the CPU directly.

#include <string>
#include <vector>

namespace vantorr::app {

enum class Rendering { Gpu, Software };

// What the screen the window goes to can do.
enum class DisplayKind {
    Wayland,             // a Wayland compositor: it takes GPU buffers when there is a GPU
    X11Direct,           // an X server offering direct rendering (DRI3, DRI2 or NVIDIA's GLX)
    X11WithoutDirect,    // an X server without it: Xvfb, most VNC and RDP servers, a remote X
    Missing,             // no display named at all
};

struct RenderingFacts {
    // VANTORR_RENDERING as set ("" when unset): "gpu" or "software" force the choice.
    std::string requested;
    // A setting that tells Mesa to draw in software, as "NAME=value" ("" when none).
    std::string software_gl_setting;
    // What shows this is a remote desktop session, as "NAME=value" ("" when nothing does).
    std::string remote_session;
    DisplayKind display = DisplayKind::Missing;
    // The kernel drivers behind the machine's GPU render nodes (e.g. "i915",
    // "amdgpu", "virtio_gpu"), plus "nvidia" when NVIDIA's own driver is loaded.
    std::vector<std::string> gpu_drivers;
};

struct RenderingChoice {
    Rendering rendering = Rendering::Software;
    // Why, in a few words, for the debug line.
    std::string reason;
    // A request that could not be understood, as one line of text ("" when none);
    // the choice is then made as if nothing had been requested.
    std::string problem;
};

// The name of the environment variable that forces a choice.
inline constexpr const char* kRenderingVariable = "VANTORR_RENDERING";

RenderingChoice choose_rendering(const RenderingFacts& facts);

// "gpu" or "software".
const char* rendering_name(Rendering rendering);

// The debug line: "Vantorr rendering: software (no GPU driver)".
std::string describe(const RenderingChoice& choice);

}  // namespace vantorr::app
