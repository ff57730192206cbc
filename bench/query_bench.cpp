#include <benchmark/benchmark.h>

#include "full_size_world.hpp"
#include "query.hpp"

namespace {

// The console's typical investigation: one host's failed logins, over a full
// 600-event log. Most events share the event kind, so both filters are
// evaluated for many of them.
void BM_SearchTwoFiltersOverFullLog(benchmark::State& state) {
    const vantorr::World world = vantorr::test_support::full_size_world();
    for (auto _ : state) {
        auto found = vantorr::search(world.events, "host = web-01 AND event = auth_login_failed");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(world.events.size()));
}
BENCHMARK(BM_SearchTwoFiltersOverFullLog)->Unit(benchmark::kMicrosecond);

// The worst case: every host is non-ASCII, so each event's host goes through
// ICU lowercasing instead of the ASCII fast path.
void BM_SearchTwoFiltersOverNonAsciiHosts(benchmark::State& state) {
    vantorr::World world = vantorr::test_support::full_size_world();
    for (auto& event : world.events) event.host += "-\xC3\x84";  // "-Ä"
    for (auto _ : state) {
        auto found = vantorr::search(world.events, "host = web-01-\xC3\xA4 AND event = auth_login_failed");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchTwoFiltersOverNonAsciiHosts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
