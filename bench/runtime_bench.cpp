// The runtime's operations as the console and the clock meet them, on a
// full-size world saved in a real SQLite file (a fresh directory under the
// temporary directory):
//   BM_GetWorldUnchangedWorld   "get_world" called again on the same world: lock,
//                               view JSON with every kept text reused
//   BM_GetWorldEachSecond       "get_world" after one clock cycle (untimed), as the
//                               page's once-a-second poll meets it: the new
//                               events and the counters are written afresh
//                               (budget 3 ms for either)
//   BM_Act                      "act" (pause): copy, apply, save, view (budget 40 ms)
//   BM_LockHoldTickWithoutAutosave / BM_LockHoldTickWithAutosave
//                               one clock cycle from call to return, which is how
//                               long it holds the runtime lock (uncontended here):
//                               median, 99th percentile and slowest, because one
//                               slow cycle stalls the console for its whole
//                               length. The autosave cycle also reports what
//                               SQLite writes per autosave (written_KB in all, of
//                               it WAL frames and checkpoint pages, and the syncs;
//                               counted in its VFS) and that rate over a day of
//                               play (17,280 autosaves).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "full_size_world.hpp"
#include "runtime.hpp"
#include "sqlite_write_counter.hpp"
#include "store.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

// One runtime per benchmark, started on a fresh copy of the full-size save.
struct BenchRuntime {
    test_support::TempDirectory directory;
    std::shared_ptr<Runtime> runtime;

    BenchRuntime() {
        {
            auto store = Store::open(directory.file(kSaveFileName));
            if (!store) throw std::runtime_error(store.error());
            if (auto saved = store.value().save(test_support::full_size_world()); !saved) {
                throw std::runtime_error(saved.error());
            }
        }
        auto started = Runtime::start(directory.path());
        if (!started) throw std::runtime_error(started.error());
        runtime = started.value();
    }
};

void BM_GetWorldUnchangedWorld(benchmark::State& state) {
    BenchRuntime bench;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto reply = bench.runtime->command("get_world", nlohmann::json::object());
        if (!reply) {
            state.SkipWithError(reply.error().c_str());
            break;
        }
        bytes = reply.value().size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["reply_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GetWorldUnchangedWorld)->Unit(benchmark::kMillisecond);

void BM_GetWorldEachSecond(benchmark::State& state) {
    BenchRuntime bench;
    Runtime& runtime = *bench.runtime;
    for (auto _ : state) {
        if (!runtime.clock_cycle()) {
            state.SkipWithError("runtime poisoned");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        auto reply = runtime.command("get_world", nlohmann::json::object());
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (!reply) {
            state.SkipWithError(reply.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(reply);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}
BENCHMARK(BM_GetWorldEachSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_Act(benchmark::State& state) {
    BenchRuntime bench;
    // Pausing flips a flag, so the same action is accepted every time; the
    // cost is the copy, the save and the view, not the action itself.
    const nlohmann::json pause = {{"action", {{"type", "pause"}}}};
    for (auto _ : state) {
        auto reply = bench.runtime->command("act", pause);
        if (!reply) {
            state.SkipWithError(reply.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_Act)->Unit(benchmark::kMillisecond);

double milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Times one clock cycle per iteration, of the kind asked for: a plain tick,
// or a tick that lands on a multiple of 5 and saves. Cycles of the other
// kind run between them untimed, as they would anyway.
void lock_hold_benchmark(benchmark::State& state, bool with_autosave) {
    BenchRuntime bench;
    Runtime& runtime = *bench.runtime;
    std::vector<double> samples;
    const auto writes_before = vantorr::bench::sqlite_writes();
    for (auto _ : state) {
        bool running = true;
        while (running && ((runtime.current_tick() + 1) % 5 == 0) != with_autosave) running = runtime.clock_cycle();
        const auto start = std::chrono::steady_clock::now();
        running = running && runtime.clock_cycle();
        const auto held = std::chrono::steady_clock::now() - start;
        if (!running) {
            state.SkipWithError("runtime poisoned");
            break;
        }
        if (runtime.save_error()) {
            state.SkipWithError(runtime.save_error()->c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(held).count());
        samples.push_back(milliseconds(held));
    }
    if (samples.empty()) return;
    const auto writes = vantorr::bench::sqlite_writes() - writes_before;
    std::sort(samples.begin(), samples.end());
    const double count = static_cast<double>(samples.size());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_ms"] = samples.back();
    if (!with_autosave) return;
    // Every write of the run came from the timed autosaves: the plain cycles
    // between them write nothing.
    const auto bytes = writes.wal_bytes + writes.database_bytes + writes.other_bytes;
    const double bytes_per_save = static_cast<double>(bytes) / count;
    state.counters["written_KB"] = bytes_per_save / 1e3;
    state.counters["wal_KB"] = static_cast<double>(writes.wal_bytes) / count / 1e3;
    state.counters["checkpoint_KB"] = static_cast<double>(writes.database_bytes) / count / 1e3;
    state.counters["syncs"] = static_cast<double>(writes.syncs) / count;
    state.counters["GB_per_day"] = bytes_per_save * (86'400.0 / 5) / 1e9;
}

void BM_LockHoldTickWithoutAutosave(benchmark::State& state) { lock_hold_benchmark(state, false); }
void BM_LockHoldTickWithAutosave(benchmark::State& state) { lock_hold_benchmark(state, true); }
BENCHMARK(BM_LockHoldTickWithoutAutosave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_LockHoldTickWithAutosave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace vantorr
