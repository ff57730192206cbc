#pragma once
// Whether any page is open, from what the pages do: in browser mode time
// runs only while somebody can watch it. A page names itself in each request
// for the world and says when it leaves (a beacon at page hide). The clock
// stops when the last page has left, or when no page has asked for the world
// for two minutes (a crashed browser sends no beacon, a throttled background
// tab asks rarely but still asks), and starts again with the next request.
//
// Pure: the times come in, the decision goes out; whoever holds this turns
// the decision into a held or running clock.

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace vantorr::web {

enum class ClockChange { None, Stop, Start };

// Why the clock last stopped, for the line vantorr-web prints.
enum class StopReason { None, LastPageLeft, Silence };

class PagePresence {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A page that has not asked for this long is taken for gone.
    static constexpr std::chrono::seconds kSilenceLimit{120};
    // The pages followed at once; beyond it the longest silent is dropped,
    // so a caller inventing names cannot grow this without bound.
    static constexpr std::size_t kMaxPages = 64;

    // The clock is held until the first page asks.
    PagePresence() = default;

    // A request for the world from `page` ("": a caller that names no page,
    // which counts as present until it is silent for the limit). A page that
    // has left is not brought back by a request it sent before leaving.
    ClockChange asked_for_world(std::string_view page, TimePoint now);
    // `page` said it leaves.
    ClockChange left(std::string_view page, TimePoint now);
    // Time passed with no request.
    ClockChange checked(TimePoint now);

    bool running() const { return running_; }
    StopReason last_stop() const { return last_stop_; }

private:
    void forget_silent(TimePoint now);
    ClockChange stop_when_empty(StopReason reason);
    static void remember(std::map<std::string, TimePoint, std::less<>>& pages, std::string_view page,
                         TimePoint now);

    std::map<std::string, TimePoint, std::less<>> present_;  // page -> its last request
    std::map<std::string, TimePoint, std::less<>> gone_;     // page -> when it left
    bool running_ = false;
    StopReason last_stop_ = StopReason::None;
};

}  // namespace vantorr::web
