#pragma once
// How vantorr-web learns that it should save and stop: SIGINT (Ctrl+C),
// SIGTERM (a service manager, kill) or SIGHUP (its terminal closed). The
// signals are blocked in every thread and taken synchronously by the main
// thread, so the exit save runs as ordinary code, not in a signal handler.

#include "result.hpp"

namespace vantorr::web {

// Blocks the shutdown signals in the calling thread, and so in every thread
// it starts afterwards, and ignores SIGPIPE (a browser that goes away in the
// middle of an answer must not end the program). Call it before any thread
// is started.
[[nodiscard]] Status prepare_shutdown_signals();

// Waits until one of the shutdown signals arrives; returns its number.
int wait_for_shutdown_signal();

}  // namespace vantorr::web
