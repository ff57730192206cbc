/*
 * Checks choose_rendering against a table of machine descriptions. Each case builds a
 * RenderingFacts and compares the chosen Rendering, the reason text, and that no problem was
 * reported. A second table puts malformed VANTORR_RENDERING requests on a GPU desktop and expects
 * the machine to decide, with the request echoed on one printable line. The last test checks the
 * one-line debug text that describe builds from a choice.
 */
#include <gtest/gtest.h>

#include "rendering_choice.hpp"

namespace vantorr::app {
namespace {

// A desktop with a real GPU, as most players have; each case changes what it says.
RenderingFacts gpu_desktop() {
    // Only the display and driver list are set; every other field keeps its default, and the first
    // case expects that to leave the GPU chosen.
    RenderingFacts facts;
    facts.display = DisplayKind::X11Direct;
    facts.gpu_drivers = {"i915"};
    return facts;
}

// The positional initialisers follow RenderingFacts' member order, as the expected reasons show:
// the request, an OpenGL setting, a remote-session marker, the display kind and the render-node
// driver names.
TEST(RenderingChoice, DrawsWithTheGpuOnlyWhereOpenGlRunsOnOne) {
    const struct {
        const char* why;
        RenderingFacts facts;
        Rendering expected;
        const char* reason;
    } cases[] = {
        {"an X desktop with an Intel GPU", gpu_desktop(), Rendering::Gpu, "GPU driver i915"},
        {"a Wayland desktop with an AMD GPU", {"", "", "", DisplayKind::Wayland, {"amdgpu"}}, Rendering::Gpu,
         "GPU driver amdgpu"},
        {"NVIDIA's own driver next to a display-only chip",
         {"", "", "", DisplayKind::X11Direct, {"simpledrm", "nvidia"}}, Rendering::Gpu, "GPU driver nvidia"},
        {"Xvfb, or a VNC or RDP server: no direct rendering, whatever the GPU",
         {"", "", "", DisplayKind::X11WithoutDirect, {"i915"}}, Rendering::Software,
         "the X server offers no direct rendering: a virtual or remote screen"},
        {"a machine without any render node (this CI machine)", {"", "", "", DisplayKind::Wayland, {}},
         Rendering::Software, "no GPU render node"},
        {"a virtual machine's GPUs", {"", "", "", DisplayKind::X11Direct, {"virtio_gpu", "vmwgfx"}},
         Rendering::Software, "no hardware GPU driver (found virtio_gpu, vmwgfx)"},
        {"Mesa told to draw in software", {"", "LIBGL_ALWAYS_SOFTWARE=1", "", DisplayKind::X11Direct, {"i915"}},
         Rendering::Software, "OpenGL is set to draw in software (LIBGL_ALWAYS_SOFTWARE=1)"},
        {"a remote desktop session", {"", "", "XRDP_SESSION=1", DisplayKind::X11Direct, {"amdgpu"}},
         Rendering::Software, "remote desktop (XRDP_SESSION=1)"},
        {"no display", {"", "", "", DisplayKind::Missing, {"i915"}}, Rendering::Software, "no display named"},
        {"forced to the GPU on a virtual screen", {"gpu", "", "", DisplayKind::X11WithoutDirect, {}},
         Rendering::Gpu, "forced by VANTORR_RENDERING=gpu"},
        {"forced to software on a GPU desktop", {"software", "", "", DisplayKind::X11Direct, {"i915"}},
         Rendering::Software, "forced by VANTORR_RENDERING=software"},
    };
    // Every case must also report an empty problem, so none of these inputs counts as a bad
    // request; a forced choice wins even with no render node at all.
    for (const auto& c : cases) {
        const RenderingChoice choice = choose_rendering(c.facts);
        EXPECT_EQ(choice.rendering, c.expected) << c.why;
        EXPECT_EQ(choice.reason, c.reason) << c.why;
        EXPECT_EQ(choice.problem, "") << c.why;
    }
}

TEST(RenderingChoice, AnUnknownRequestIsSaidInOneLineAndTheMachineDecides) {
    const struct {
        const char* requested;
        const char* shown;
    } cases[] = {{"GPU", "GPU"}, {"auto", "auto"}, {" gpu", " gpu"}, {"software\n", "software?"},
                 {"gpu\x1b[2J", "gpu?[2J"}};
    // Each request differs from "gpu" or "software" only by case, spacing or trailing bytes, so
    // matching must be exact. The newline and the escape byte come back as '?', while the "[2J"
    // after the escape stays as it is.
    for (const auto& [requested, shown] : cases) {
        RenderingFacts facts = gpu_desktop();
        facts.requested = requested;
        const RenderingChoice choice = choose_rendering(facts);
        // The bad request is ignored rather than obeyed: the choice and reason equal those of
        // gpu_desktop with nothing requested.
        EXPECT_EQ(choice.rendering, Rendering::Gpu) << requested;
        EXPECT_EQ(choice.reason, "GPU driver i915") << requested;
        EXPECT_EQ(choice.problem, std::string("VANTORR_RENDERING must be gpu or software, not \"") + shown +
                                      "\"; choosing by the machine");
    }
}

TEST(RenderingChoice, TheDebugLineNamesTheChoiceAndWhy) {
    // The debug line is "Vantorr rendering: " plus the lower-case rendering name, then the reason
    // in parentheses.
    EXPECT_EQ(describe(choose_rendering(gpu_desktop())), "Vantorr rendering: gpu (GPU driver i915)");
    EXPECT_EQ(describe(choose_rendering({"", "", "", DisplayKind::X11WithoutDirect, {}})),
              "Vantorr rendering: software (the X server offers no direct rendering: a virtual or remote screen)");
}

}  // namespace
}  // namespace vantorr::app
