// The save database on a full-size world, in a fresh directory on the disk of
// the temporary directory (TMPDIR moves it). Each figure says what it times:
//
//   BM_SaveFullWorld/ticks_between:5
//                             one Store::save of the full-size world five clock
//                             ticks after the last (the ticks not timed), as the
//                             autosave meets it: the log has moved on, so the
//                             world JSON is written again, beside the few event
//                             rows that came and went;
//   BM_SaveFullWorld/ticks_between:0
//                             the same world saved again, as a world paused on a
//                             multiple of 5 is every second: SQLite skips the
//                             overflow pages whose bytes are unchanged.
//                             Either: median and p99 of 300 (checkpoints
//                             included, as they come); what SQLite hands to the
//                             system per save (WAL frames, checkpoint pages,
//                             syncs; counted in its VFS over the 300 saves);
//                             the world JSON the save writes into its one row
//                             (state_json_KB, the floor under the WAL bytes:
//                             a JSON of another length is written whole); and
//                             the write floor: overwriting a save's worth of bytes
//                             in place in a file of the same directory and syncing
//                             once, timed after each save, median of 300.
//                             x_write_floor = save median / write floor median.
//                             Budget: 30 ms.
//   BM_OnePageCommit          the cheapest durable commit (one page, one sync)
//   BM_EmptyCommit            BEGIN; COMMIT with nothing to write or sync
//   BM_OpenAndLoadColdFile    Store::open + load through a new connection, as
//                             start-up does, on a save left by a process that
//                             ended without closing (its WAL still there) and with
//                             the save's files dropped from the page cache first;
//                             resident_pct says how much of them the machine kept
//                             anyway (0 = fully cold). Budget: 60 ms.
//   BM_OpenAndLoadWarmFile    the same with the files in the page cache
//   BM_LoadThroughSavingConnection  load through the connection that just saved
//                             (SQLite's page cache warm)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "json_write.hpp"
#include "sqlite.hpp"
#include "sqlite_write_counter.hpp"
#include "store.hpp"
#include "temp_directory.hpp"
#include "tick.hpp"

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

Store open_store(const std::string& path) {
    auto store = Store::open(path);
    if (!store) throw std::runtime_error(store.error());
    return std::move(store).value();
}

// A save file in a fresh directory, removed afterwards. It is set up the way
// the program starts: the file already holds a save, then open, load (the
// loaded world stays alive, as in the runtime) and the saves follow. A
// process that never loaded anything measured up to twice as slow: the C
// library hands the save's big buffers back to the system after each save and
// page-faults them in again.
class BenchFile {
public:
    BenchFile() : path_(directory_.file("world.sqlite")) {
        {
            auto first = open_store(path_);
            if (!first.save(test_support::full_size_world())) throw std::runtime_error("first save failed");
        }
        store_.emplace(open_store(path_));
        auto loaded = store_->load();
        if (!loaded) throw std::runtime_error(loaded.error());
        world_ = std::move(loaded).value();
    }

    Store& store() { return *store_; }
    const World& world() const { return world_; }
    const std::string& path() const { return path_; }
    const std::filesystem::path& directory() const { return directory_.path(); }

private:
    // Declared first, so that it is removed after the store has closed.
    test_support::TempDirectory directory_;
    std::string path_;
    World world_;
    std::optional<Store> store_;
};

// The floor under a save's writes: `bytes` overwritten in place (as SQLite
// reuses its WAL) in a file of the same directory, then one fdatasync.
class WriteFloor {
public:
    WriteFloor(const std::filesystem::path& directory, std::size_t bytes)
        : path_((directory / "write-floor").string()), data_(bytes, 'x') {
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd_ < 0) throw std::runtime_error("cannot create " + path_);
        write_once();  // the blocks exist from here on, as the WAL's do
    }
    WriteFloor(const WriteFloor&) = delete;
    WriteFloor& operator=(const WriteFloor&) = delete;
    ~WriteFloor() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }

    double timed_ms() {
        const auto start = Clock::now();
        write_once();
        return milliseconds(Clock::now() - start);
    }

private:
    void write_once() {
        if (::pwrite(fd_, data_.data(), data_.size(), 0) != static_cast<ssize_t>(data_.size()) ||
            ::fdatasync(fd_) != 0) {
            throw std::runtime_error("write floor: write failed");
        }
    }

    std::string path_;
    std::string data_;
    int fd_ = -1;
};

// The world as the next save meets it: `ticks` clock ticks later.
void advance(World& world, int ticks) {
    for (int i = 0; i < ticks; ++i) tick(world);
}

// SQLite's writes per save, averaged over a few saves of the world.
bench::SqliteWrites writes_per_save(Store& store, World& world, int ticks_between, int saves) {
    const auto before = bench::sqlite_writes();
    for (int i = 0; i < saves; ++i) {
        advance(world, ticks_between);
        if (!store.save(world)) throw std::runtime_error("save failed");
    }
    auto total = bench::sqlite_writes() - before;
    const auto n = static_cast<std::uint64_t>(saves);
    return {total.wal_bytes / n, total.database_bytes / n, total.other_bytes / n, total.syncs / n};
}

void BM_SaveFullWorld(benchmark::State& state) {
    const int ticks_between = static_cast<int>(state.range(0));
    BenchFile file;
    World world = file.world();
    // What the floor writes: the bytes of an average save, checkpoints included.
    const auto warm_up = writes_per_save(file.store(), world, ticks_between, 20);
    WriteFloor floor(file.directory(), warm_up.wal_bytes + warm_up.database_bytes);

    std::vector<double> saves;
    std::vector<double> floors;
    const auto before = bench::sqlite_writes();
    for (auto _ : state) {
        advance(world, ticks_between);
        const auto start = Clock::now();
        if (!file.store().save(world)) state.SkipWithError("save failed");
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        saves.push_back(milliseconds(elapsed));
        floors.push_back(floor.timed_ms());
    }
    const auto writes = bench::sqlite_writes() - before;
    const double count = static_cast<double>(saves.size());
    const auto save = spread_of(saves);
    const auto write_floor = spread_of(floors);
    state.counters["median_ms"] = save.median_ms;
    state.counters["p99_ms"] = save.p99_ms;
    state.counters["wal_KB"] = static_cast<double>(writes.wal_bytes) / count / 1e3;
    state.counters["checkpoint_KB"] = static_cast<double>(writes.database_bytes) / count / 1e3;
    state.counters["syncs"] = static_cast<double>(writes.syncs) / count;
    // Once, after the loop: a JSON written between the saves would change
    // what the C library keeps of the save's own big buffers.
    state.counters["state_json_KB"] = static_cast<double>(world_to_json(world).size()) / 1e3;
    state.counters["write_floor_ms"] = write_floor.median_ms;
    state.counters["floor_p99_ms"] = write_floor.p99_ms;
    state.counters["x_write_floor"] = save.median_ms / write_floor.median_ms;
}
BENCHMARK(BM_SaveFullWorld)
    ->ArgName("ticks_between")
    ->Arg(5)
    ->Arg(0)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Beside the save: an empty transaction on the same file. SQLite writes and
// syncs nothing for it, so this is the cost of the statements alone.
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

// ---- Loading ---------------------------------------------------------------------

// The save's files as a process that saved and ended leaves them.
std::vector<std::string> save_files(const std::string& path) { return {path, path + "-wal", path + "-shm"}; }

// Saves `world` from a child process that then ends without closing the
// database, as the program does at exit: the WAL and its index stay behind.
void save_and_exit_without_closing(const std::string& path, const World& world) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        auto store = Store::open(path);
        const bool saved = store && store.value().save(world);
        ::_exit(saved ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the saving child failed");
    }
}

// Pages of the file in the page cache, and all its pages.
std::pair<std::size_t, std::size_t> resident_pages(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return {0, 0};
    struct stat info {};
    std::pair<std::size_t, std::size_t> counts{0, 0};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            std::vector<unsigned char> in_core((size + page - 1) / page);
            if (::mincore(map, size, in_core.data()) == 0) {
                for (unsigned char bit : in_core) counts.first += bit & 1;
                counts.second = in_core.size();
            }
            ::munmap(map, size);
        }
    }
    ::close(fd);
    return counts;
}

// Asks the kernel to drop the files' pages (written to disk first, so that
// they are clean and may go). Returns the share still resident, in percent:
// what the machine would not give up.
double drop_from_page_cache(const std::vector<std::string>& files) {
    std::size_t resident = 0;
    std::size_t total = 0;
    for (const auto& file : files) {
        const int fd = ::open(file.c_str(), O_RDWR);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
        const auto [in_cache, pages] = resident_pages(file);
        resident += in_cache;
        total += pages;
    }
    return total == 0 ? 0.0 : 100.0 * static_cast<double>(resident) / static_cast<double>(total);
}

void open_and_load_benchmark(benchmark::State& state, bool cold) {
    test_support::TempDirectory directory;
    const std::string path = directory.file("world.sqlite");
    const World world = test_support::full_size_world();
    std::vector<double> samples;
    double resident_pct = 0;
    for (auto _ : state) {
        save_and_exit_without_closing(path, world);
        if (cold) resident_pct += drop_from_page_cache(save_files(path));
        const auto start = Clock::now();
        auto store = Store::open(path);
        auto loaded = store ? store.value().load() : Result<World>(fail(store.error()));
        const auto elapsed = Clock::now() - start;
        if (!loaded) {
            state.SkipWithError(loaded.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        samples.push_back(milliseconds(elapsed));
    }
    if (samples.empty()) return;
    const auto spread = spread_of(samples);
    state.counters["median_ms"] = spread.median_ms;
    state.counters["p99_ms"] = spread.p99_ms;
    if (cold) state.counters["resident_pct"] = resident_pct / static_cast<double>(samples.size());
}

void BM_OpenAndLoadColdFile(benchmark::State& state) { open_and_load_benchmark(state, true); }
void BM_OpenAndLoadWarmFile(benchmark::State& state) { open_and_load_benchmark(state, false); }
BENCHMARK(BM_OpenAndLoadColdFile)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndLoadWarmFile)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadThroughSavingConnection(benchmark::State& state) {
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
BENCHMARK(BM_LoadThroughSavingConnection)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantorr
