// Any bytes a save's world row could hold: the reader must refuse them with
// one line of valid UTF-8 or accept a world that writes, reads back equal,
// and runs a few clock steps without undefined behaviour (the sanitizers
// watch every step: money near its bounds, counters near theirs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "accept_world.hpp"
#include "json_write.hpp"
#include "text_line.hpp"
#include "tick.hpp"

namespace {

constexpr int kTicks = 8;

void refused_with_a_line(const std::string& error) {
    if (error.empty() || vantorr::one_line(error, error.size()) != error) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The steps the store takes with a save's world row, and the runner with
    // a loaded world: every refusal here is one a player could meet.
    auto world = vantorr::accept_world_text(text);
    if (!world) {
        refused_with_a_line(world.error());
        return 0;
    }
    const std::string written = vantorr::world_to_json(world.value());
    auto reread = vantorr::accept_world_text(written);
    if (!reread || !(reread.value() == world.value())) std::abort();

    for (int i = 0; i < kTicks; ++i) vantorr::tick(reread.value());
    (void)vantorr::world_to_json(reread.value());
    return 0;
}
