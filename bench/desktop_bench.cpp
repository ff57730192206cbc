// `desktop_bench`: the desktop program with one measuring hook, used
// only by bench/desktop_bench.sh and never installed.
//
// VANTORR_BENCH_REPORT=<file> makes it append to <file>:
//   first_get_world_unix_ns=<wall-clock time the first "get_world" was answered>
//   get_world_bytes=<size of that answer>
//   first_drawn_unix_ns=<wall-clock time the page reported its first drawn
//                        console with the world on it, see kFirstDrawnScript>
//   first_drawn_clock=<the world's clock that console showed>
//   timer_resolution_ms=<the smallest step of performance.now() in the page>
//   whole_round_trip_ms=<10 "get_world" round trips of the whole world, timed in the page>
//   round_trip_ms=<30 "get_world" round trips as the page makes them, one a second>
//   pointer_enter_ms=<pointer over the page standing still → the first frame
//                     in which its animations moved again>, a line each time
// Without the variable it behaves exactly like `vantorr`. The scripts below
// are this shell's own: the shipped program and page have none of them.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "desktop_shell.hpp"

namespace {

using vantorr::Result;
using vantorr::app::Invocation;
using vantorr::app::ShellHooks;

// The first drawn console with the world on it: the footer's clock
// (".sim-clock") exists only once the page holds a world, and the second
// animation frame after it appears comes after the frame that painted it.
// Watched from document start, so nothing the page does is missed.
// On the way it notes, as wall-clock milliseconds, the page's own steps:
// WebKit's navigation timing, this script's start (document start, before
// the page's module), the first thing the page put in its root (Preact's
// first render: the connection screen), the footer clock appearing (the
// render with the world) and the frame after it.
constexpr const char* kFirstDrawnScript = R"js(
(() => {
  const now = () => performance.timeOrigin + performance.now();
  const stamps = { document_start: now() };
  const timing = () => {
    const t = performance.timing;
    for (const key of ['navigationStart', 'fetchStart', 'responseStart', 'responseEnd', 'domLoading',
                       'domInteractive', 'domContentLoadedEventStart', 'domContentLoadedEventEnd',
                       'loadEventStart']) {
      if (t[key] > 0) stamps[key] = t[key];
    }
  };
  const reportDrawn = (clock) => requestAnimationFrame(() => {
    stamps.next_frame = now();
    requestAnimationFrame(() => {
      stamps.second_frame = now();
      timing();
      window.vantorr.invoke('bench.first_drawn', { clock, stamps }).catch(() => {});
    });
  });
  const watcher = new MutationObserver(() => {
    if (stamps.root_filled === undefined) {
      const root = document.getElementById('root');
      if (root && root.firstChild) stamps.root_filled = now();
    }
    const clock = document.querySelector('.sim-clock');
    if (!clock || clock.textContent === '') return;
    stamps.clock_shown = now();
    watcher.disconnect();
    reportDrawn(clock.textContent);
  });
  watcher.observe(document, { childList: true, subtree: true, characterData: true });
})();
)js";

// Waits until the page has settled after load, then times "get_world" as
// the page's refresh loop makes it: one call a second, each reply carrying
// the pieces that changed since the call before (runtime/reply_delta.hpp); a
// call may wait for the page's own refresh, which goes first. Also times
// the whole world as plain JSON in one reply: posted without a base, so
// nothing is cut into pieces, put together or frozen. Every time is a
// difference of performance.now(), whose steps WebKit coarsens (the
// resolution is measured and reported beside the times).
constexpr const char* kRoundTripScript = R"js(
window.addEventListener('load', () => setTimeout(async () => {
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  let resolution = Infinity;
  for (let i = 0; i < 20; i++) {
    const from = performance.now();
    let to = performance.now();
    while (to === from) to = performance.now();
    resolution = Math.min(resolution, to - from);
  }
  const channel = window.webkit.messageHandlers.vantorr;
  const whole = [];
  for (let i = 0; i < 10; i++) {
    await pause(100);
    const started = performance.now();
    JSON.parse(await channel.postMessage('{"command":"get_world"}'));
    whole.push(performance.now() - started);
  }
  const samples = [];
  for (let i = 0; i < 30; i++) {
    await pause(1000);
    const started = performance.now();
    await window.vantorr.invoke('get_world');
    samples.push(performance.now() - started);
  }
  await window.vantorr.invoke('bench.report', { samples, whole, resolution });
}, 2000));
)js";

// While the page stands still in the background (the root's "motion-still"
// class), times the pointer coming over it: from the event to the first
// animation frame in which a held animation's time has moved on from the
// frame before. Only times are read, never written.
constexpr const char* kPointerEnterScript = R"js(
window.addEventListener('pointerover', () => {
  const root = document.documentElement;
  if (!root.classList.contains('motion-still')) return;
  // performance.now(), not the event's timeStamp: WebKit counts that from
  // another origin than the frames' time.
  const entered = performance.now();
  const held = document.getAnimations().filter((a) => !a.effect.target.classList.contains('alert-cue'));
  if (held.length === 0) return;
  let before = held[0].currentTime;
  const frame = (now) => {
    const time = held[0].currentTime;
    if (time !== before) {
      window.vantorr.invoke('bench.pointer_enter', { ms: now - entered }).catch(() => {});
      return;
    }
    before = time;
    if (now - entered < 5000) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}, true);
)js";

long long unix_now_ns() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

void append_line(const std::string& file, const std::string& line) {
    std::ofstream out(file, std::ios::app);
    out << line << '\n';
}

ShellHooks bench_hooks(const std::string& report) {
    ShellHooks hooks;
    hooks.extra_script = std::string(kFirstDrawnScript) + kRoundTripScript + kPointerEnterScript;
    hooks.answered = [report, reported = false](const Invocation& call, const Result<std::string>& answer) mutable {
        if (reported || call.command != "get_world" || !answer.ok()) return;
        reported = true;
        append_line(report, "first_get_world_unix_ns=" + std::to_string(unix_now_ns()));
        append_line(report, "get_world_bytes=" + std::to_string(answer.value().size()));
    };
    hooks.reached = [report](std::string_view step) {
        append_line(report, "step_" + std::string(step) + "_unix_ns=" + std::to_string(unix_now_ns()));
    };
    hooks.intercept = [report, asked = false](const Invocation& call) mutable -> std::optional<Result<std::string>> {
        if (!asked && call.command == "get_world") {
            asked = true;
            append_line(report, "first_get_world_asked_unix_ns=" + std::to_string(unix_now_ns()));
        }
        if (call.command == "bench.first_drawn") {
            append_line(report, "first_drawn_unix_ns=" + std::to_string(unix_now_ns()));
            append_line(report, "first_drawn_clock=" + call.args.value("clock", std::string()));
            const auto stamps = call.args.value("stamps", nlohmann::json::object());
            for (const auto& [name, ms] : stamps.items()) {
                if (!ms.is_number()) continue;
                const auto ns = static_cast<long long>(ms.get<double>() * 1e6);
                append_line(report, "page_" + name + "_unix_ns=" + std::to_string(ns));
            }
            return Result<std::string>(std::string("null"));
        }
        if (call.command == "bench.pointer_enter") {
            append_line(report, "pointer_enter_ms=" + std::to_string(call.args.value("ms", -1.0)));
            return Result<std::string>(std::string("null"));
        }
        if (call.command != "bench.report") return std::nullopt;
        const auto listed = [&](const char* key) {
            std::string list;
            for (const auto& sample : call.args.value(key, nlohmann::json::array())) {
                if (!list.empty()) list += ',';
                list += std::to_string(sample.get<double>());
            }
            return list;
        };
        append_line(report, "timer_resolution_ms=" + std::to_string(call.args.value("resolution", 0.0)));
        append_line(report, "whole_round_trip_ms=" + listed("whole"));
        append_line(report, "round_trip_ms=" + listed("samples"));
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
