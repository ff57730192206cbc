// vantorr-web: the game in an ordinary browser on this computer. The same
// start-up step, clock, autosave and exit save as the desktop program, on the
// same save by default; the save's instance lock keeps the two from running
// on it at once.

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "analytics_collector.hpp"
#include "assets.hpp"
#include "clock_keeper.hpp"
#include "random_secret.hpp"
#include "runtime.hpp"
#include "session_key_file.hpp"
#include "shutdown_signals.hpp"
#include "web_options.hpp"
#include "web_server.hpp"

namespace {

using namespace vantorr;
using namespace vantorr::web;

Result<ServerSecrets> secrets_for(const std::filesystem::path& data_directory) {
    auto session_secret = load_or_create_session_key(data_directory);
    if (!session_secret) return fail(session_secret.error());
    auto launch_token = random_secret();
    if (!launch_token) return fail(launch_token.error());
    return ServerSecrets{std::move(launch_token).value(), std::move(session_secret).value()};
}

// The usage collector when asked for; its database sits beside the save,
// whose lock the runtime already holds, so it has one server at a time too.
// A database it cannot use turns collecting off, with one line, not the game.
UsageCollector usage_collector(const WebOptions& options, const std::filesystem::path& data_directory) {
    if (!options.collect_analytics) return UsageCollector{};
    auto at_start = open_collector_at_start(data_directory, std::string(page_analytics_key()));
    if (!at_start.notice.empty()) std::fprintf(stderr, "%s\n", at_start.notice.c_str());
    return std::move(at_start.collect);
}

// The clock keeper on the runtime's clock hold, held from the start. It
// prints its lines on standard output, after the address line's own flush.
Result<std::shared_ptr<ClockKeeper>> clock_keeper_for(const std::shared_ptr<Runtime>& runtime) {
    if (auto held = runtime->hold_clock(); !held) return fail(held.error());
    ClockControls hold{
        // A failed save on the way is recorded like an autosave's, and the
        // page shows it when it comes back.
        [runtime] { (void)runtime->hold_clock(); },
        [runtime] { runtime->release_clock(); },
    };
    return std::make_shared<ClockKeeper>(std::move(hold), [](std::string_view line) {
        std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(stdout);
    });
}

PageSignals page_signals_for(const std::shared_ptr<ClockKeeper>& keeper) {
    return PageSignals{
        [keeper](std::string_view page) { keeper->asked_for_world(page); },
        [keeper](std::string_view page) { keeper->left(page); },
    };
}

// Runs until a shutdown signal, then stops serving and makes the exit save.
// A failure before serving is the start-up's text; after, the exit save's.
Status serve_until_signal(const WebOptions& options) {
    // Before anything starts: a page without a key sends nothing to collect.
    if (options.collect_analytics) {
        if (auto reports = check_page_reports_usage(page_analytics_key()); !reports) return reports;
    }
    auto data_directory = options.data_directory ? Result<std::filesystem::path>(*options.data_directory)
                                                 : default_data_directory();
    if (!data_directory) return fail(data_directory.error());
    auto runtime = Runtime::start(data_directory.value());
    if (!runtime) return fail(runtime.error());
    // Before any page can see the old world; a failure leaves it as it was.
    if (options.new_run) {
        if (auto started = start_run(*runtime.value(), *options.new_run); !started) return fail(started.error());
    }
    // The secrets come after the lock is held: a second server on this save
    // stops at the lock and never touches the key file.
    auto secrets = secrets_for(data_directory.value());
    if (!secrets) return fail(secrets.error());
    auto collect_usage = usage_collector(options, data_directory.value());
    auto shared = runtime.value();
    // Time runs only while a page is open: held until the first page asks.
    auto keeper = clock_keeper_for(shared);
    if (!keeper) return fail(keeper.error());
    auto server = WebServer::start(
        options.port, std::move(secrets).value(),
        [shared](std::string_view name, const nlohmann::json& arguments) { return shared->command(name, arguments); },
        std::move(collect_usage), page_signals_for(keeper.value()));
    if (!server) return fail(server.error());
    if (auto clock = shared->start_clock(steady_time_source()); !clock) return fail(clock.error());
    if (auto watching = keeper.value()->watch(); !watching) return watching;

    // The one line of normal output. The token appears nowhere else.
    std::printf("Vantorr is running: open %s in your browser (Ctrl+C saves and stops).\n",
                server.value()->sign_in_address().c_str());
    std::fflush(stdout);

    wait_for_shutdown_signal();
    // No request may change the world after the exit save.
    server.value()->stop();
    return shared->exit_save();
}

// Ends the process without running destructors: the detached clock thread
// may be in a tick, and the save is already written.
[[noreturn]] void end_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto options = parse_web_options(arguments);
    if (!options) {
        std::fprintf(stderr, "%s (try vantorr-web --help)\n", options.error().c_str());
        return 2;
    }
    if (const auto text = text_to_print(options.value())) {
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    if (auto prepared = prepare_shutdown_signals(); !prepared) {
        std::fprintf(stderr, "%s\n", prepared.error().c_str());
        return 1;
    }
    if (auto served = serve_until_signal(options.value()); !served) {
        std::fprintf(stderr, "%s\n", served.error().c_str());
        end_process(1);
    }
    end_process(0);
}
