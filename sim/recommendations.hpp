#pragma once
// The four recommendations every incident report carries, each with the test
// that says whether the operator acted on it, judged over the incident's arc.
// A report's texts are matched to their row by the text itself, so a review
// never depends on where a recommendation stands in the list.

#include <optional>
#include <span>
#include <string_view>

#include "incident_arc.hpp"

namespace vantorr {

struct Recommendation {
    std::string_view text;
    bool (*acted_on)(const IncidentArc& arc);
};

// In the order reports list them.
std::span<const Recommendation> recommendations();

// Whether the recommendation with this text was acted on; absent for a text
// no row holds (a report from a damaged or hand-edited save).
std::optional<bool> acted_on(std::string_view text, const IncidentArc& arc);

}  // namespace vantorr
