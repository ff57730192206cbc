#pragma once
// The defender view's JSON for a world that is asked for it again and again
// (the console polls it every second): written straight from the world,
// reusing the text of what cannot have changed since the last call. The
// answer is byte for byte `view_to_json(defender_view(...))`.
//
// What is reused, and why it cannot change:
//   - an event of the log: `emit` writes it once with a fresh id and nothing
//     touches it afterwards, so its id names its text;
//   - a report whose campaign is over, until the operator acts: only the
//     running campaign's report is ever replaced (a completed campaign is
//     reported again when contained), and its review changes only with the
//     operator's recorded actions (a restore after the close may count).
// Everything else (counters, servers, network, user, alerts, which change in
// place) is written afresh; the catalogue is built in, written once.
//
// A writer follows one world through time: give it the successive states of
// that world, as the runtime does with every state it publishes. Another
// world (a different save, a scenario's "load") needs a new writer, because
// the same ids may name different records there. It keeps only the texts of
// the last world it wrote: at most the log's 600 events and 20 reports.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model.hpp"
#include "result.hpp"
#include "view.hpp"

namespace vantorr {

// Texts of records by id, kept from one call to the next. Each call asks for
// the records of the world in order; a call keeps exactly the texts it used,
// so what the world dropped is dropped here too.
class KeptTexts {
public:
    // Appends the text kept under `id`, or writes `record` afresh and keeps
    // that. Lookups walk forward, so records asked for in ascending id order
    // (as the log and the reports are) cost one pass for the whole call.
    template <class Record>
    void append(std::string& out, u64 id, const Record& record);
    // The same, with the record made by `make()` only when no text is kept.
    template <class Make>
    void append_made(std::string& out, u64 id, Make&& make);

    // Ends a call: the texts it did not ask for are dropped.
    void finish_call();
    void clear();
    std::size_t size() const { return kept_.size(); }

private:
    struct Text {
        u64 id = 0;
        std::string json;
    };
    std::vector<Text> kept_;  // from the last call, ascending by id
    std::vector<Text> used_;  // asked for in this call
    std::size_t cursor_ = 0;  // first kept text not yet passed in this call
};

class ViewWriter {
public:
    // The view's JSON, or the identity gate's refusal "Network or campaign
    // unavailable" (as `defender_view`).
    Result<std::string> defender_view_json(const World& world, const Principal& principal,
                                           const std::string& network_id);

    // How many texts are kept, for tests of the bound.
    std::size_t kept_events() const { return events_.size(); }
    std::size_t kept_reports() const { return reports_.size(); }

private:
    // The keys the view's field list leaves to its writers, told apart by
    // the type of their WorldView member.
    void append_own(std::string& out, const World& world, std::vector<SecurityEvent> WorldView::*events);
    void append_own(std::string& out, const World& world, std::vector<ShownReport> WorldView::*reports);
    void append_own(std::string& out, const World& world, const Catalog* WorldView::*catalog);
    void append_events(std::string& out, const World& world);
    void append_reports(std::string& out, const World& world);

    KeptTexts events_;
    KeptTexts reports_;
    // The operator's actions the kept reviews were worked out from: how many
    // the world held, and the log position of the newest.
    using ActionsSeen = std::pair<std::size_t, u64>;
    ActionsSeen actions_seen_;
    std::string catalog_json_;  // the built-in catalogue never changes
    std::size_t last_size_ = 0;
};

}  // namespace vantorr
