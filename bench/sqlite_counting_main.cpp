// The main of the benchmarks that count what SQLite writes: the counting VFS
// goes in before any benchmark opens a connection, so every write is counted.
#include <benchmark/benchmark.h>

#include "sqlite_write_counter.hpp"

int main(int argc, char** argv) {
    vantorr::bench::count_sqlite_writes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
