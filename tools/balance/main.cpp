// vantorr-balance: every scripted player over many seeds, and the balance
// table with a met/missed line per target. One thread: the core is pure and
// the runs are independent, so the time is simply the sum of the runs.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "balance_options.hpp"
#include "balance_table.hpp"

// Exit codes: 2 when the options or any run fail, 1 when every run finished but some target was
// missed, 0 when all targets are met.
int main(int argc, char** argv) {
    using namespace vantorr;
    using namespace vantorr::balance;
    // Skips argv[0], the program name, so only the user's arguments reach the parser.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const auto parsed = parse_balance_options(arguments);
    if (!parsed) {
        std::fprintf(stderr, "%s (try vantorr-balance --help)\n", parsed.error().c_str());
        return 2;
    }
    const BalanceOptions& options = parsed.value();
    if (options.show_help) {
        std::fputs(std::string(kBalanceUsage).c_str(), stdout);
        return 0;
    }

    // The clock spans only the runs; judging and printing are left out of the reported seconds.
    const auto started = std::chrono::steady_clock::now();
    std::vector<PlayerRuns> table;
    for (const Player& player : players()) {
        PlayerRuns row{std::string(player.name), player.role, {}};
        // Seeds are consecutive from first_seed: a first seed of 5 with 3 seeds runs 5, 6 and 7.
        for (u64 n = 0; n < options.seeds; ++n) {
            const RunSettings settings{options.rules, options.pace, options.first_seed + n};
            // Hours become simulated seconds, one tick each: 2 hours gives 7200.
            auto run = run_player(player, settings, options.hours * 3600);
            // One failed run aborts the whole tool before anything is printed.
            if (!run) {
                std::fprintf(stderr, "%s\n", run.error().c_str());
                return 2;
            }
            row.runs.push_back(run.value());
        }
        table.push_back(std::move(row));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const auto targets = judge_targets(table, options.pace);
    std::printf("%s rules, %s pace, %llu seeds from %llu, %llu h each\n\n",
                std::string(rule_set_name(options.rules)).c_str(), std::string(pace_name(options.pace)).c_str(),
                static_cast<unsigned long long>(options.seeds), static_cast<unsigned long long>(options.first_seed),
                static_cast<unsigned long long>(options.hours));
    std::fputs(format_table(table).c_str(), stdout);
    std::fputs("\n", stdout);
    std::fputs(format_targets(targets).c_str(), stdout);
    // One row per player, so the count is players times seeds: 10 players over 20 seeds print 200
    // runs.
    std::printf("\n%zu runs in %.1f s\n", table.size() * options.seeds, seconds);
    // The whole report is printed before the exit code reports a missed target.
    for (const auto& target : targets) {
        if (!target.met) return 1;
    }
    return 0;
}
