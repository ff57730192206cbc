#pragma once
// After-action review of one incident report: a letter grade with the
// reasons that made it, the attack's events the defender could have caught
// before the first alert (each with a log query that finds it), the
// defender's own responses, and which of the report's recommendations were
// acted on. A pure function of the report: the desktop window, browser mode
// and vantorr-sim all show the same review, and a finished report's review
// never changes, so its text can be kept with the report's.

#include <string>
#include <string_view>
#include <vector>

#include "model.hpp"

namespace vantorr {

// ---- The rubric ----------------------------------------------------------------
// Every figure a grade is measured against, in seconds of simulated time.

// An alert within half a minute of the first step. The quickest kind moves a
// stage every 8 s and the detection rule needs five failed logins, so a
// watchful defender sees the first alert at about 18–20 s; 30 s leaves a
// margin without rewarding a slow look.
inline constexpr u64 kDetectParSeconds = 30;

// Containment within a minute. Initial access comes one stage after
// reconnaissance and the first outbound transfer about six stages in
// (48–72 s for stages of 8–12 s): containing within 60 s beats the first
// transfer of most campaigns.
inline constexpr u64 kContainParSeconds = 60;

// A perimeter stop counts as quick when it lands within the detection par:
// the attacker never got in, and the defender did not wait for the stages
// to run out.
inline constexpr u64 kPerimeterParSeconds = kDetectParSeconds;

// How many of the attack's early events the review lists.
inline constexpr std::size_t kMissedSignalLimit = 5;

// Grades from best to worst; one point of the rubric costs one letter.
inline constexpr std::string_view kGrades = "ABCDF";

// Worst grades a campaign can earn for its outcome, whatever else went well:
// data left the network (even if contained later) caps the grade at C; a
// campaign still running at its report's close at D.
inline constexpr std::size_t kBreachFloor = 2;        // C
inline constexpr std::size_t kNotContainedFloor = 3;  // D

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

// One of the defender's own responses during the incident.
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
    std::vector<bool> acted_on;               // beside each of the report's recommendations
    bool operator==(const ReportReview&) const = default;
};

ReportReview review_report(const IncidentReport& report);

// The log query for an event's kind, host and source address; a value the
// query language cannot hold (empty, or with a space, quote or "=") is
// left out.
std::string query_for(const SecurityEvent& event);

}  // namespace vantorr
