/*
 * Keeps every connection the engine reports, under one mutex, and moves each through its phases as
 * the reports arrive, stamping when the phase began and when the connection was last active.
 * `open` asks `admit` who gives way, and `cut_expired` applies the per-phase limits; both cut
 * through `cut_locked`. A cut entry stays in the map, skipped by admission, expiry and `size`,
 * until `closed` erases it, so no entry is cut twice.
 */
#include "connection_table.hpp"

#include <vector>

namespace vantorr::web {

ConnectionTable::ConnectionTable(SocketCutter cut, ConnectionCaps caps, ConnectionTimeouts timeouts)
    : cut_(std::move(cut)), caps_(caps), timeouts_(timeouts) {}

ConnectionId ConnectionTable::open(int socket, std::string client, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    // Only entries not yet cut are offered to `admit`, and the newcomer is not yet among them, so
    // `close_first` names a live entry other than the newcomer.
    std::vector<OpenConnection> open;
    open.reserve(entries_.size());
    for (const auto& [id, entry] : entries_) {
        if (entry.cut) continue;
        open.push_back(OpenConnection{id, entry.client, entry.signed_in, entry.last_active});
    }
    const auto admission = admit(open, client, caps_);
    const ConnectionId id = next_id_++;
    // The newcomer is stored even when refused, so the engine's later `closed` report for it finds
    // an entry to erase.
    auto& entry = entries_[id];
    entry = Entry{socket, std::move(client), Phase::AwaitingHead, false, false, 0, now, now};
    if (admission.close_first) cut_locked(entries_.at(*admission.close_first));
    if (!admission.admitted) cut_locked(entry);
    return id;
}

void ConnectionTable::head_received(ConnectionId id, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    enter_locked(id, Phase::Exchanging, now);
}

void ConnectionTable::signed_in(ConnectionId id) {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(id); found != entries_.end()) found->second.signed_in = true;
}

std::size_t ConnectionTable::answering(ConnectionId id) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end()) return 0;
    found->second.phase = Phase::Answering;
    // Post-increment, so the first request on a connection returns 0. The phase changes but
    // `since` does not, and `cut_expired` has no case for Answering.
    return found->second.requests++;
}

void ConnectionTable::sending(ConnectionId id, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(id); found != entries_.end()) {
        found->second.phase = Phase::Sending;
        found->second.since = now;
    }
}

void ConnectionTable::request_ended(ConnectionId id, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    enter_locked(id, Phase::AwaitingHead, now);
}

void ConnectionTable::closed(ConnectionId id) {
    const std::lock_guard lock(mutex_);
    entries_.erase(id);
}

void ConnectionTable::cut_expired(Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    for (auto& [id, entry] : entries_) {
        if (entry.cut) continue;
        // A command in progress is never cut: it finishes, and its answer
        // then has its own deadline.
        const bool expired = (entry.phase == Phase::AwaitingHead && now - entry.since > timeouts_.head) ||
                             (entry.phase == Phase::Exchanging && now - entry.since > timeouts_.exchange) ||
                             (entry.phase == Phase::Sending && now - entry.since > timeouts_.answer);
        // The comparisons are strict: with a 5 s head limit, an entry awaiting its head since t is
        // cut just after t+5 s, not at t+5 s.
        if (expired) cut_locked(entry);
    }
}

std::size_t ConnectionTable::size() const {
    const std::lock_guard lock(mutex_);
    std::size_t open = 0;
    for (const auto& [id, entry] : entries_) open += entry.cut ? 0 : 1;
    return open;
}

void ConnectionTable::enter_locked(ConnectionId id, Phase phase, Clock::time_point now) {
    if (const auto found = entries_.find(id); found != entries_.end()) {
        found->second.phase = phase;
        found->second.since = now;
        found->second.last_active = now;
    }
}

// Every caller already holds the table's lock, which is what keeps `cut_` from reaching a socket
// the engine has reported closed.
void ConnectionTable::cut_locked(Entry& entry) {
    entry.cut = true;
    cut_(entry.socket);
}

}  // namespace vantorr::web
