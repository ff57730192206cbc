/*
 * Gives the main thread sole, synchronous delivery of the shutdown signals.
 * prepare_shutdown_signals must run first, while only one thread exists, so later threads inherit
 * the blocked mask; wait_for_shutdown_signal then takes the pending signal.
 */
#include "shutdown_signals.hpp"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <system_error>

namespace vantorr::web {
namespace {

sigset_t shutdown_set() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

Status prepare_shutdown_signals() {
    // Ignoring SIGPIPE makes a write to a closed socket return an error instead of ending the
    // process.
    if (::signal(SIGPIPE, SIG_IGN) == SIG_ERR) return fail("Cannot ignore SIGPIPE: " + std::generic_category().message(errno));
    const sigset_t set = shutdown_set();
    // pthread_sigmask returns its error number rather than setting errno, so the message uses that
    // number.
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); error != 0) {
        return fail("Cannot block the shutdown signals: " + std::generic_category().message(error));
    }
    return {};
}

int wait_for_shutdown_signal() {
    const sigset_t set = shutdown_set();
    int received = 0;
    // sigwait only fails for an invalid set; retry rather than stop unsaved.
    while (::sigwait(&set, &received) != 0) {
    }
    return received;
}

}  // namespace vantorr::web
