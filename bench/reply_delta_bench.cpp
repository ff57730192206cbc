// What the command channel sends the page each second for the full-size
// world: the view's pieces that changed over one clock step, beside the whole
// view. Counters: "sent_bytes" per reply, "view_bytes" of the plain JSON.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "authority.hpp"
#include "full_size_world.hpp"
#include "reply_delta.hpp"
#include "tick.hpp"
#include "view.hpp"

namespace vantorr {
namespace {

std::string view_json(const World& world) {
    return view_to_json(defender_view(world, local_operator(), world.identity.network_id).value());
}

// The "gen" of an envelope, which comes first: {"gen":<number>,...
std::uint64_t reply_number(std::string_view envelope) {
    std::uint64_t number = 0;
    const std::string_view digits = envelope.substr(std::string_view(R"({"gen":)").size());
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

// The page calls once a second: every reply builds on the one before, one
// clock step apart.
void BM_ReplyAfterOneClockStep(benchmark::State& state) {
    World world = test_support::full_size_world();
    ReplyDelta delta;
    std::uint64_t page_holds = 0;
    std::size_t sent = 0;
    std::size_t view = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tick(world);
        std::string json = view_json(world);
        view = json.size();
        state.ResumeTiming();
        const std::string envelope = delta.encode(std::move(json), page_holds);
        page_holds = reply_number(envelope);
        sent = envelope.size();
    }
    state.counters["sent_bytes"] = static_cast<double>(sent);
    state.counters["view_bytes"] = static_cast<double>(view);
}
BENCHMARK(BM_ReplyAfterOneClockStep)->Unit(benchmark::kMicrosecond);

// The first reply after start or a reload: every piece is sent.
void BM_WholeReply(benchmark::State& state) {
    const World world = test_support::full_size_world();
    const std::string json = view_json(world);
    ReplyDelta delta;
    std::size_t sent = 0;
    for (auto _ : state) {
        const std::string envelope = delta.encode(json, 0);
        sent = envelope.size();
    }
    state.counters["sent_bytes"] = static_cast<double>(sent);
    state.counters["view_bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_WholeReply)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantorr

BENCHMARK_MAIN();
