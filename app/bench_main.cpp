// `vantorr_bench_shell`: the desktop program with one measuring hook, used
// only by bench/desktop_bench.sh and never installed.
//
// VANTORR_BENCH_REPORT=<file> makes it append to <file>:
//   first_get_world_unix_ns=<wall-clock time the first "get_world" was answered>
//   get_world_bytes=<size of that answer>
//   round_trip_ms=<60 "get_world" round trips timed inside the page, comma-separated>
// Without the variable it behaves exactly like `vantorr`.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "desktop_shell.hpp"

namespace {

using vantorr::Result;
using vantorr::app::Invocation;
using vantorr::app::ShellHooks;

// Waits until the page has settled after load, then times single calls with
// a pause between them, as the page makes them (once a second), rather than
// a burst that would also time the collection of the previous answers.
constexpr const char* kRoundTripScript = R"js(
window.addEventListener('load', () => setTimeout(async () => {
  const samples = [];
  const pause = () => new Promise((resolve) => setTimeout(resolve, 100));
  for (let i = 0; i < 60; i++) {
    await pause();
    const started = performance.now();
    await window.vantorr.invoke('get_world');
    samples.push(performance.now() - started);
  }
  await window.vantorr.invoke('bench.report', { samples });
}, 2000));
)js";

void append_line(const std::string& file, const std::string& line) {
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
}

ShellHooks bench_hooks(const std::string& report) {
    ShellHooks hooks;
    hooks.extra_script = kRoundTripScript;
    hooks.answered = [report, reported = false](const Invocation& call, const Result<std::string>& answer) mutable {
        if (reported || call.command != "get_world" || !answer.ok()) return;
        reported = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        append_line(report, "first_get_world_unix_ns=" +
                                std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        append_line(report, "get_world_bytes=" + std::to_string(answer.value().size()));
    };
    hooks.intercept = [report](const Invocation& call) -> std::optional<Result<std::string>> {
        if (call.command != "bench.report") return std::nullopt;
        std::string samples;
        for (const auto& sample : call.args.value("samples", nlohmann::json::array())) {
            if (!samples.empty()) samples += ',';
            samples += std::to_string(sample.get<double>());
        }
        append_line(report, "round_trip_ms=" + samples);
        return Result<std::string>(std::string("null"));
    };
    return hooks;
}

}  // namespace

int main(int argc, char** argv) {
    const char* report = std::getenv("VANTORR_BENCH_REPORT");
    const int status = vantorr::app::run_desktop_shell(
        argc, argv, report != nullptr ? bench_hooks(report) : ShellHooks{});
    std::fflush(nullptr);
    std::_Exit(status);
}
