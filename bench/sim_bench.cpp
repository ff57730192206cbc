// Speed of the simulation core on a full-size world: JSON in both directions
// (beside a generic nlohmann document for comparison), the clock step over a
// simulated day (the busy economy alone, and the heaviest day a world can
// have), detection with the timeline update, the defender view's JSON (built
// afresh, and by the runtime's ViewWriter), and an operator action including
// the copy the command layer makes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "authority.hpp"
#include "detection.hpp"
#include "full_size_world.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "tick.hpp"
#include "view.hpp"
#include "view_writer.hpp"
#include "event_log.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// Baseline: the same world built as an nlohmann document from the model,
// field by field from the same schemas, the way a generic writer would.
template <class T>
nlohmann::json to_document(const T& value);

template <class Record>
nlohmann::json record_document(const Record& record) {
    nlohmann::json object = nlohmann::json::object();
    std::apply([&](const auto&... fields) { ((object[std::string(fields.name)] = to_document(record.*(fields.member))), ...); },
               Schema<Record>::fields);
    return object;
}

template <class T>
nlohmann::json to_document(const T& value) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (NamedEnum<T>) {
        return std::string(enum_name(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? to_document(*value) : nlohmann::json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::json array = nlohmann::json::array();
        for (const auto& item : value) array.push_back(to_document(item));
        return array;
    } else if constexpr (std::is_same_v<T, CampaignController>) {
        return nlohmann::json::parse(to_json(value));
    } else {
        return record_document(value);
    }
}

void BM_WorldToJson(benchmark::State& state) {
    const World world = test_support::full_size_world();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = world_to_json(world);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WorldToJson)->Unit(benchmark::kMillisecond);

// Baseline: building an nlohmann document of the world and dumping it.
void BM_WorldToNlohmannDocumentAndDump(benchmark::State& state) {
    const World world = test_support::full_size_world();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = to_document(world).dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_WorldToNlohmannDocumentAndDump)->Unit(benchmark::kMillisecond);

void BM_JsonToWorld(benchmark::State& state) {
    const std::string text = world_to_json(test_support::full_size_world());
    for (auto _ : state) {
        auto world = parse_world_json(text);
        benchmark::DoNotOptimize(world.ok());
    }
    state.SetBytesProcessed(static_cast<int64_t>(text.size() * state.iterations()));
}
BENCHMARK(BM_JsonToWorld)->Unit(benchmark::kMillisecond);

// Eight deployed servers, no campaign ever due: the busy economy alone.
World busy_world() {
    World world = starting_world();
    for (const char* kind : {"web", "web", "database", "database", "storage", "storage", "database"}) {
        add_server(world, kind);
    }
    for (auto& server : world.servers) server.deployed = true;
    world.next_attack_tick = ~u64{0};
    return world;
}

// Events written and campaigns started over a day, so that the days can be
// compared by how much happened in them, not only by how long they took.
void count_day(benchmark::State& state, const World& before, const World& after) {
    state.counters["events"] = static_cast<double>(after.next_event - before.next_event);
    state.counters["campaigns"] = static_cast<double>(after.next_campaign - before.next_campaign);
}

void BM_SimulatedDayBusyEconomy(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world = busy_world();
        for (int i = 0; i < 86'400; ++i) tick(world);
        benchmark::DoNotOptimize(world.cash);
    }
    count_day(state, busy_world(), world);
    state.counters["ticks_per_s"] = benchmark::Counter(86'400.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimulatedDayBusyEconomy)->Unit(benchmark::kMillisecond);

// The heaviest day: eight servers online all day and a campaign always
// running against them. A campaign that completes is cleaned out the way a
// restore would (its footholds removed) but without the restore's maintenance
// or an isolation, so no server goes offline and the attacker keeps finding
// all of them; the next campaign starts on the next tick instead of after the
// cool-down.
void BM_SimulatedDayCampaignsOnAFullRack(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world = busy_world();
        world.next_attack_tick = 1;
        for (int i = 0; i < 86'400; ++i) {
            tick(world);
            if (world.campaign && world.campaign->stage == AttackStage::Complete) {
                world.campaign->current_access.clear();
                world.footholds.clear();
            }
            if (!world.campaign) world.next_attack_tick = std::min(world.next_attack_tick, world.tick + 1);
        }
        benchmark::DoNotOptimize(world.cash);
    }
    count_day(state, busy_world(), world);
    state.counters["ticks_per_s"] = benchmark::Counter(86'400.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SimulatedDayCampaignsOnAFullRack)->Unit(benchmark::kMillisecond);

// Detection and the timeline update over a full 600-event log where eight
// events of the step are failed logins (the costliest rule). Each iteration
// works on a fresh copy; BM_CopyFullWorld measures that copy alone, so the
// detection cost is the difference.
World world_before_detection() {
    World world = test_support::full_size_world();
    world.tick += 1;
    for (int i = 0; i < 8; ++i) {
        emit(world, EventKind::AUTH_LOGIN_FAILED, "WEB-01", "192.0.2.41", "WEB-01", "deploy", "x");
    }
    return world;
}

void BM_CopyFullWorld(benchmark::State& state) {
    const World world = world_before_detection();
    for (auto _ : state) {
        World copy = world;
        benchmark::DoNotOptimize(copy.tick);
    }
}
BENCHMARK(BM_CopyFullWorld)->Unit(benchmark::kMicrosecond);

void BM_CopyAndDetectOnFullLog(benchmark::State& state) {
    const World world = world_before_detection();
    for (auto _ : state) {
        World copy = world;
        detect(copy);
        benchmark::DoNotOptimize(copy.alerts.size());
    }
}
BENCHMARK(BM_CopyAndDetectOnFullLog)->Unit(benchmark::kMicrosecond);

// What every "get_world" cost before the runtime kept texts: the view copied
// out of the world, then written whole.
void BM_FreshViewAndJson(benchmark::State& state) {
    const World world = test_support::full_size_world();
    for (auto _ : state) {
        auto view = defender_view(world, local_operator(), world.identity.network_id);
        const std::string text = view_to_json(view.value());
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FreshViewAndJson)->Unit(benchmark::kMillisecond);

// The runtime's way: ViewWriter on the same world again, every kept text reused.
void BM_ViewWriterUnchangedWorld(benchmark::State& state) {
    const World world = test_support::full_size_world();
    ViewWriter writer;
    (void)writer.defender_view_json(world, local_operator(), world.identity.network_id);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = writer.defender_view_json(world, local_operator(), world.identity.network_id);
        bytes = text.value().size();
        benchmark::DoNotOptimize(text.value().data());
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ViewWriterUnchangedWorld)->Unit(benchmark::kMillisecond);

// This thread's CPU time, in milliseconds: on a busy machine the wall-clock
// time of a call includes the time other processes held the core.
double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// ViewWriter as the console's poll meets it: the world one tick later on each
// call (the tick is not timed), its new events and counters written afresh.
// The time is wall-clock; cpu_ms is the calls' own CPU time, per call.
void BM_ViewWriterEachSecond(benchmark::State& state) {
    World world = test_support::full_size_world();
    ViewWriter writer;
    (void)writer.defender_view_json(world, local_operator(), world.identity.network_id);
    double cpu_ms = 0;
    for (auto _ : state) {
        tick(world);
        const double cpu_start = thread_cpu_ms();
        const auto start = std::chrono::steady_clock::now();
        auto text = writer.defender_view_json(world, local_operator(), world.identity.network_id);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        cpu_ms += thread_cpu_ms() - cpu_start;
        benchmark::DoNotOptimize(text.value().data());
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
    state.counters["cpu_ms"] = cpu_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewWriterEachSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2'000);

// The command layer copies the world, applies the action, then publishes.
void BM_ApplyWithCopy(benchmark::State& state) {
    const World world = test_support::full_size_world();
    const Action actions[] = {{Action::Type::Isolate, "WEB-01"}, {Action::Type::BlockSource, "198.18.0.7"},
                              {Action::Type::Buy, "web"},        {Action::Type::DisableUser, ""},
                              {Action::Type::Segment, ""},       {Action::Type::RotateCredentials, ""}};
    const auto& action = actions[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        World copy = world;
        auto applied = apply(copy, local_operator(), Decision{world.identity.network_id, Decision::Defend{action}});
        benchmark::DoNotOptimize(applied.ok());
    }
}
BENCHMARK(BM_ApplyWithCopy)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantorr

BENCHMARK_MAIN();
