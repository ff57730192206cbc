#pragma once
// One batch of usage events as the console page posts it:
//   {"projectKey": "vantorr", "key": <project key>, "events": [<event>, ...]}
// read and checked whole before anything is stored, so a batch with one bad
// event is refused as a whole. Pure: no database, no clock, no key.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace vantorr::web {

// The same bounds the page keeps: a batch holds at most 20 events and no
// event's JSON is over 16,000 bytes.
inline constexpr std::size_t kMaxBatchEvents = 20;
inline constexpr std::size_t kMaxEventBytes = 16'000;

// One event, with the fields the collector files it under pulled out.
struct CollectedEvent {
    std::string id;
    std::string event;
    std::string session_id;
    std::string anonymous_id;
    std::string timestamp;  // ISO 8601 UTC with milliseconds, as the page wrote it
    std::string path;       // the console view, e.g. "/rack"
    std::string record_json;  // the whole event, compact
    bool operator==(const CollectedEvent&) const = default;
};

struct UsageBatch {
    std::string project_key_name;  // "projectKey"
    std::string key;               // "key"
    std::vector<CollectedEvent> events;
};

// The batch in `body`, or the first thing wrong with it as one line, e.g.
// "Event 3: \"timestamp\" must be an ISO 8601 UTC time such as 2025-01-02T03:04:05.067Z."
Result<UsageBatch> read_usage_batch(std::string_view body);

}  // namespace vantorr::web
