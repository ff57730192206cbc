// The runtime's operations as the console and the clock meet them, on a
// full-size world saved in a real SQLite file:
//   get_world  — lock, defender view, JSON text (budget 3 ms; polled every second)
//   act        — copy, apply, save, view (budget 40 ms)
//   clock cycle — the lock hold of one tick, without and with its autosave,
//                 reported as median and maximum because one slow cycle
//                 stalls the console for its whole length.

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
#include "store.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

// One runtime per benchmark, started on a fresh copy of the full-size save.
struct BenchRuntime {
    fixtures::TempDirectory directory;
    std::shared_ptr<Runtime> runtime;

    BenchRuntime() {
        {
            auto store = Store::open(directory.file(kSaveFileName));
            if (!store) throw std::runtime_error(store.error());
            if (auto saved = store.value().save(fixtures::full_size_world()); !saved) {
                throw std::runtime_error(saved.error());
            }
        }
        auto started = Runtime::start(directory.path());
        if (!started) throw std::runtime_error(started.error());
        runtime = started.value();
    }
};

void BM_GetWorld(benchmark::State& state) {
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
BENCHMARK(BM_GetWorld)->Unit(benchmark::kMillisecond);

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
void clock_cycle_benchmark(benchmark::State& state, bool with_autosave) {
    BenchRuntime bench;
    Runtime& runtime = *bench.runtime;
    std::vector<double> samples;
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
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
}

void BM_ClockCycleTickOnly(benchmark::State& state) { clock_cycle_benchmark(state, false); }
void BM_ClockCycleWithAutosave(benchmark::State& state) { clock_cycle_benchmark(state, true); }
BENCHMARK(BM_ClockCycleTickOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);
BENCHMARK(BM_ClockCycleWithAutosave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace vantorr

BENCHMARK_MAIN();
