// Run cards: reading a busy 60-minute shift's card and replaying it through
// the core (what `vantorr-sim verify` costs), making one (what the runtime's
// run card costs: a replay too), and the size of that card (a counter, in
// bytes of text).

#include <benchmark/benchmark.h>

#include "busy_shift.hpp"
#include "run_card.hpp"

namespace vantorr {
namespace {

const World& shift() {
    static const World world = busy_shift();
    return world;
}

void BM_VerifyBusyShiftCard(benchmark::State& state) {
    const std::string text = write_run_card(make_run_card(shift()).value());
    for (auto _ : state) {
        auto card = read_run_card(text);
        auto verified = verify_run_card(card.value());
        benchmark::DoNotOptimize(verified);
    }
    state.counters["card_bytes"] = static_cast<double>(text.size());
    state.counters["actions"] = static_cast<double>(shift().journal->entries.size());
}
BENCHMARK(BM_VerifyBusyShiftCard)->Unit(benchmark::kMillisecond);

void BM_MakeBusyShiftCard(benchmark::State& state) {
    for (auto _ : state) {
        auto text = write_run_card(make_run_card(shift()).value());
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_MakeBusyShiftCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantorr

BENCHMARK_MAIN();
