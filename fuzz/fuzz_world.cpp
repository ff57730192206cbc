// Any bytes a save's world row could hold: the reader must refuse them with
// one line of valid UTF-8 or accept a world that writes, reads back equal,
// and runs a few clock steps without undefined behaviour (the sanitizers
// watch every step: money near its bounds, counters near theirs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json_read.hpp"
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
    auto document = vantorr::parse_json_text(text);
    if (!document) {
        refused_with_a_line(document.error());
        return 0;
    }
    auto world = vantorr::read_world(document.value());
    if (!world) {
        refused_with_a_line(world.error());
        return 0;
    }
    const std::string written = vantorr::world_to_json(world.value());
    auto again = vantorr::parse_json_text(written);
    if (!again) std::abort();
    auto reread = vantorr::read_world(again.value());
    if (!reread || !(reread.value() == world.value())) std::abort();

    for (int i = 0; i < kTicks; ++i) vantorr::tick(reread.value());
    (void)vantorr::world_to_json(reread.value());
    return 0;
}
