#pragma once
// After-action review of one incident report: a letter grade with the
// reasons that made it, the attack's events the defender could have caught
// before the first alert (each with a log query that finds it), the
// defender's own responses, and which of the report's recommendations were
// acted on. A pure function of the report and the world it belongs to,
// judged over the incident's whole arc (incident_arc.hpp) by the rubric's
// rows (grading_rules.hpp): the desktop window, browser mode and vantorr-sim
// all show the same review. It is derived whenever the view is built, so a
// closed report's grade can still rise while the player recovers, and
// nothing stored changes.

#include <string>
#include <string_view>
#include <vector>

#include "grading_rules.hpp"
#include "model.hpp"

namespace vantorr {

// ---- The review ------------------------------------------------------------------

// One of the attack's events that came before the first alert, with the log
// query that finds it and how many events of the report's timeline that
// query finds (never 0: only queries that match are listed).
struct MissedSignal {
    u64 seconds_in = 0;  // since the campaign started
    std::string event;   // the kind's label, as the log and its queries name it
    std::string host;
    std::string source_ip;
    std::string message;
    std::string query;
    u64 matches = 0;
    bool operator==(const MissedSignal&) const = default;
};

// One of the defender's own responses during the incident (or a restore
// after its close that counts for it).
struct ResponseTaken {
    u64 seconds_in = 0;  // since the campaign started
    std::string host;
    std::string summary;
    bool operator==(const ResponseTaken&) const = default;
};

struct ReportReview {
    std::string grade;                        // one letter of kGrades
    std::vector<std::string> reasons;         // what made the grade, each with its figure
    std::vector<MissedSignal> missed_signals;  // at most kMissedSignalLimit
    std::vector<ResponseTaken> responses;     // in timeline order
    std::vector<bool> acted_on;               // beside each of the report's recommendations, in its order
    bool operator==(const ReportReview&) const = default;
};

ReportReview review_report(const IncidentReport& report, const World& world);

// The log query for an event's kind, host and source address; a value the
// query language cannot hold (empty, or with a space, quote or "=") is
// left out.
std::string query_for(const SecurityEvent& event);

}  // namespace vantorr
