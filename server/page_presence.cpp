/*
 * Keeps two bounded maps of page names: pages present, with their last request, and pages gone,
 * with when they left. Every public call first drops entries silent for kSilenceLimit. It then
 * updates the maps and reports whether the clock should start, stop or stay as it is.
 */
#include "page_presence.hpp"

#include <algorithm>

namespace vantorr::web {

void PagePresence::remember(std::map<std::string, TimePoint, std::less<>>& pages, std::string_view page,
                            TimePoint now) {
    if (auto found = pages.find(page); found != pages.end()) {
        found->second = now;
        return;
    }
    // At kMaxPages the entry with the oldest time is dropped first, so a new name is always
    // recorded and the map never grows past 64.
    if (pages.size() >= kMaxPages) {
        pages.erase(std::min_element(pages.begin(), pages.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; }));
    }
    pages.emplace(std::string(page), now);
}

void PagePresence::forget_silent(TimePoint now) {
    std::erase_if(present_, [&](const auto& entry) { return now - entry.second >= kSilenceLimit; });
    // A request from a page that left comes, if ever, within seconds.
    std::erase_if(gone_, [&](const auto& entry) { return now - entry.second >= kSilenceLimit; });
}

ClockChange PagePresence::stop_when_empty(StopReason reason) {
    if (!running_ || !present_.empty()) return ClockChange::None;
    running_ = false;
    last_stop_ = reason;
    return ClockChange::Stop;
}

ClockChange PagePresence::asked_for_world(std::string_view page, TimePoint now) {
    forget_silent(now);
    // A name in gone_ is ignored until kSilenceLimit after it left. The empty name is never in
    // gone_, because left ignores it.
    if (!page.empty() && gone_.contains(page)) return ClockChange::None;
    remember(present_, page, now);
    if (running_) return ClockChange::None;
    running_ = true;
    return ClockChange::Start;
}

ClockChange PagePresence::left(std::string_view page, TimePoint now) {
    forget_silent(now);
    if (page.empty()) return ClockChange::None;
    if (auto found = present_.find(page); found != present_.end()) present_.erase(found);
    remember(gone_, page, now);
    return stop_when_empty(StopReason::LastPageLeft);
}

ClockChange PagePresence::checked(TimePoint now) {
    forget_silent(now);
    return stop_when_empty(StopReason::Silence);
}

}  // namespace vantorr::web
