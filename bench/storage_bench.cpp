// The save database on a full-size world, on the real disk of the temporary
// directory: the save (median and p99 over a few hundred, WAL checkpoints
// included) beside the floor every durable commit pays, and the load.
//
// Budget for a save: 30 ms, and no more than 3x the floor plus the time the
// disk needs for the save's bytes. Budget for a load: 60 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "full_size_world.hpp"
#include "sqlite.hpp"
#include "store.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

struct Spread {
    double median_ms = 0;
    double p99_ms = 0;
};

Spread spread_of(std::vector<double> samples_ms) {
    std::sort(samples_ms.begin(), samples_ms.end());
    const auto at = [&](double quantile) {
        const auto rank = static_cast<std::size_t>(std::ceil(quantile * static_cast<double>(samples_ms.size())));
        return samples_ms[std::clamp<std::size_t>(rank, 1, samples_ms.size()) - 1];
    };
    return {at(0.5), at(0.99)};
}

// A save file in a fresh directory on the temporary directory's disk,
// removed afterwards. It is set up the way the program starts: the file
// already holds a save, then open, load (the loaded world stays alive, as in
// the runtime) and the saves follow. A process that never loaded anything
// measured up to twice as slow: the C library hands the save's big buffers
// back to the system after each save and page-faults them in again.
class BenchFile {
public:
    BenchFile() : path_(directory_.file("world.sqlite")) {
        {
            auto first = open_store();
            if (!first.save(fixtures::full_size_world())) throw std::runtime_error("first save failed");
        }
        store_.emplace(open_store());
        auto loaded = store_->load();
        if (!loaded) throw std::runtime_error(loaded.error());
        world_ = std::move(loaded).value();
    }

    Store& store() { return *store_; }
    const World& world() const { return world_; }
    const std::string& path() const { return path_; }
    const std::filesystem::path& directory() const { return directory_.path(); }

private:
    Store open_store() const {
        auto store = Store::open(path_);
        if (!store) throw std::runtime_error(store.error());
        return std::move(store).value();
    }

    // Declared first, so that it is removed after the store has closed.
    fixtures::TempDirectory directory_;
    std::string path_;
    World world_;
    std::optional<Store> store_;
};

// Times `body` `count` times.
template <class Body>
std::vector<double> sample(int count, Body body) {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        body();
        samples.push_back(milliseconds(Clock::now() - start));
    }
    return samples;
}

// The cheapest durable commit on the file: one page changed, so SQLite writes
// one WAL frame and syncs. Every save pays at least this.
double floor_commit_ms(const std::string& path) {
    auto connection = sqlite::Connection::open(path);
    if (!connection) throw std::runtime_error(connection.error());
    auto& db = connection.value();
    return spread_of(sample(100, [&] {
               if (!db.execute("BEGIN DEFERRED; UPDATE world_snapshot SET tick = tick WHERE id = 1; COMMIT;")) {
                   throw std::runtime_error(db.error_message());
               }
           }))
        .median_ms;
}

// The bytes of all pages of the database: a save rewrites every one of them
// (the world row's overflow pages, the event table and its indexes, the
// reports) into the WAL.
std::size_t database_bytes(const std::string& path) {
    auto connection = sqlite::Connection::open(path);
    if (!connection) throw std::runtime_error(connection.error());
    auto pages = sqlite::Statement::prepare(connection.value(), "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
    if (!pages || !pages.value().step()) throw std::runtime_error("page count failed");
    return static_cast<std::size_t>(pages.value().column_integer(0));
}

// What the disk adds for `bytes` beyond one sync: a durable write of that
// many bytes minus a durable write of one page, medians of a few dozen.
double write_cost_ms(const std::filesystem::path& directory, std::size_t bytes) {
    const auto file = (directory / "raw-write").string();
    const auto durable_write = [&](std::size_t size) {
        const std::string data(size, 'x');
        return spread_of(sample(30, [&] {
                   const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                   if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) ||
                       ::fdatasync(fd) != 0) {
                       throw std::runtime_error("raw write failed");
                   }
                   ::close(fd);
               }))
            .median_ms;
    };
    const double cost = durable_write(bytes) - durable_write(4096);
    std::filesystem::remove(file);
    return std::max(cost, 0.0);
}

void BM_SaveFullWorld(benchmark::State& state) {
    BenchFile file;
    std::vector<double> samples;
    World world = file.world();
    for (auto _ : state) {
        world.tick += 5;  // as the clock's autosave would
        const auto start = Clock::now();
        if (!file.store().save(world)) state.SkipWithError("save failed");
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.push_back(milliseconds(elapsed));
    }
    const auto spread = spread_of(samples);
    const double floor = floor_commit_ms(file.path());
    const auto bytes = database_bytes(file.path());
    const double write = write_cost_ms(file.directory(), bytes);
    const double budget = 3 * floor + write;
    state.counters["median_ms"] = spread.median_ms;
    state.counters["p99_ms"] = spread.p99_ms;
    state.counters["floor_ms"] = floor;
    state.counters["save_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["write_ms"] = write;
    state.counters["x_floor"] = spread.median_ms / floor;
    state.counters["x_budget"] = spread.median_ms / budget;
}
BENCHMARK(BM_SaveFullWorld)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Beside the save: an empty transaction on the same file. SQLite writes and
// syncs nothing for it, so this is the cost of the statements alone; the
// floor with a sync is floor_ms above.
void BM_EmptyCommit(benchmark::State& state) {
    BenchFile file;
    auto connection = sqlite::Connection::open(file.path());
    if (!connection) throw std::runtime_error(connection.error());
    auto& db = connection.value();
    for (auto _ : state) {
        if (!db.execute("BEGIN DEFERRED; COMMIT;")) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_EmptyCommit)->Unit(benchmark::kMicrosecond);

void BM_OnePageCommit(benchmark::State& state) {
    BenchFile file;
    auto connection = sqlite::Connection::open(file.path());
    if (!connection) throw std::runtime_error(connection.error());
    auto& db = connection.value();
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!db.execute("BEGIN DEFERRED; UPDATE world_snapshot SET tick = tick WHERE id = 1; COMMIT;")) {
            state.SkipWithError("commit failed");
        }
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.push_back(milliseconds(elapsed));
    }
    const auto spread = spread_of(samples);
    state.counters["median_ms"] = spread.median_ms;
    state.counters["p99_ms"] = spread.p99_ms;
}
BENCHMARK(BM_OnePageCommit)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadFullWorld(benchmark::State& state) {
    BenchFile file;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto world = file.store().load();
        const auto elapsed = Clock::now() - start;
        if (!world) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(world);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.push_back(milliseconds(elapsed));
    }
    const auto spread = spread_of(samples);
    state.counters["median_ms"] = spread.median_ms;
    state.counters["p99_ms"] = spread.p99_ms;
}
BENCHMARK(BM_LoadFullWorld)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantorr

BENCHMARK_MAIN();
