#include "rendering_choice.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace vantorr::app {
namespace {

// Kernel drivers of real GPUs whose OpenGL runs on the GPU. Everything else
// found behind a render node is a virtual or display-only device (virtio_gpu,
// vmwgfx, qxl, bochs, simpledrm, vkms, server BMC chips…), where OpenGL is
// Mesa drawing in software or a GPU shared through the hypervisor that is no
// faster than drawing on the CPU.
constexpr std::array<std::string_view, 16> kHardwareGpuDrivers = {
    "amdgpu", "radeon", "i915",    "xe",      "nouveau", "nvidia", "msm",  "panfrost",
    "panthor", "lima",  "v3d",     "vc4",     "etnaviv", "tegra",  "asahi", "powervr",
};

bool is_hardware_gpu_driver(std::string_view driver) {
    return std::find(kHardwareGpuDrivers.begin(), kHardwareGpuDrivers.end(), driver) != kHardwareGpuDrivers.end();
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

// The request as it can be shown on one line.
std::string printable(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

RenderingChoice software(std::string reason) { return {Rendering::Software, std::move(reason), {}}; }

RenderingChoice chosen_from_the_machine(const RenderingFacts& facts) {
    if (!facts.software_gl_setting.empty()) {
        return software("OpenGL is set to draw in software (" + facts.software_gl_setting + ")");
    }
    if (!facts.remote_session.empty()) return software("remote desktop (" + facts.remote_session + ")");
    switch (facts.display) {
        case DisplayKind::Missing:
            return software("no display named");
        case DisplayKind::X11WithoutDirect:
            return software("the X server offers no direct rendering: a virtual or remote screen");
        case DisplayKind::Wayland:
        case DisplayKind::X11Direct:
            break;
    }
    const auto hardware = std::find_if(facts.gpu_drivers.begin(), facts.gpu_drivers.end(),
                                       [](const std::string& driver) { return is_hardware_gpu_driver(driver); });
    if (hardware == facts.gpu_drivers.end()) {
        if (facts.gpu_drivers.empty()) return software("no GPU render node");
        return software("no hardware GPU driver (found " + listed(facts.gpu_drivers) + ")");
    }
    return {Rendering::Gpu, "GPU driver " + *hardware, {}};
}

}  // namespace

RenderingChoice choose_rendering(const RenderingFacts& facts) {
    const std::string forced_by = std::string(kRenderingVariable) + "=" + facts.requested;
    if (facts.requested == "gpu") return {Rendering::Gpu, "forced by " + forced_by, {}};
    if (facts.requested == "software") return software("forced by " + forced_by);
    RenderingChoice choice = chosen_from_the_machine(facts);
    if (!facts.requested.empty()) {
        choice.problem = std::string(kRenderingVariable) + " must be gpu or software, not \"" +
                         printable(facts.requested) + "\"; choosing by the machine";
    }
    return choice;
}

const char* rendering_name(Rendering rendering) { return rendering == Rendering::Gpu ? "gpu" : "software"; }

std::string describe(const RenderingChoice& choice) {
    return std::string("Vantorr rendering: ") + rendering_name(choice.rendering) + " (" + choice.reason + ")";
}

}  // namespace vantorr::app
