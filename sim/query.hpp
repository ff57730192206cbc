#pragma once
// The log query language: `field = value` filters joined by " AND ".
// Parsing and matching are separate steps; `search` does both.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model.hpp"
#include "result.hpp"

namespace vantorr {

// The fields a filter may name, each an event's field of the same name.
inline constexpr std::array<std::string_view, 4> kQueryFields{"event", "source_ip", "host", "user"};

struct Filter {
    std::string field;  // one of kQueryFields
    std::string value;  // lowercased
    bool operator==(const Filter&) const = default;
};

// The filters of a query, or one of the four error texts. A query that is
// empty after trimming parses to no filters (everything matches).
Result<std::vector<Filter>> parse_query(std::string_view query);

// Whether an event satisfies every filter (whole-text, case-insensitive).
bool matches(const SecurityEvent& event, const std::vector<Filter>& filters);

// Copies of the matching events, in input order, or the parse error.
template <class Events>
Result<std::vector<SecurityEvent>> search(const Events& events, std::string_view query) {
    auto filters = parse_query(query);
    if (!filters) return fail(filters.error());
    std::vector<SecurityEvent> found;
    for (const auto& event : events) {
        if (matches(event, filters.value())) found.push_back(event);
    }
    return found;
}

}  // namespace vantorr
