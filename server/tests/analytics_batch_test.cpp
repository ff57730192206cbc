/*
 * Tests read_usage_batch on JSON texts built from helper events. They cover the envelope's fields,
 * how each event is split into a CollectedEvent while its record is kept verbatim, the optional
 * keys, and the refusal message for the first fault, with events counted from 1. They also cover
 * the 20-event cap and the per-event byte cap.
 */
#include "analytics_batch.hpp"

#include <gtest/gtest.h>

#include "analytics_test_batches.hpp"

namespace vantorr::web {
namespace {

using nlohmann::json;
using testing::usage_batch;
using testing::usage_event;

TEST(UsageBatch, ReadsTheEnvelopeAndFilesEachEventUnderItsFields) {
    auto second = usage_event("e-2", "performance");
    second["durationMs"] = 412.5;
    second["path"] = "/events";
    const auto read = read_usage_batch(usage_batch({usage_event("e-1"), second}).dump());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().project_key_name, "vantorr");
    EXPECT_EQ(read.value().key, testing::kTestProjectKey);
    ASSERT_EQ(read.value().events.size(), 2u);
    // The last field is the event's full record, here the text that nlohmann produces for the same
    // event; path and durationMs are set on it above.
    EXPECT_EQ(read.value().events[1], (CollectedEvent{"e-2", "performance", "visit-1", "browser-1",
                                                      "2025-01-02T03:04:05.067Z", "/events", second.dump()}));
}

TEST(UsageBatch, KeepsEachRecordAsThePageWroteIt) {
    // The page's key order, which is not alphabetical.
    const std::string record =
        R"({"id":"e-1","event":"page_view","sessionId":"v","anonymousId":"a","timestamp":"2025-01-02T03:04:05.067Z",)"
        R"("properties":{"screen_width":1920,"hostname":"127.0.0.1"},"path":"/rack","referrer":"",)"
        R"("deviceType":"desktop","browser":"Chrome","operatingSystem":"Linux","durationMs":12.5})";
    // The record is spliced in as raw text rather than built with nlohmann, whose objects dump
    // their keys sorted, so a reordered or re-serialised record would fail the comparison below.
    const auto read = read_usage_batch(R"({"projectKey":"vantorr","key":"k","events":[)" + record + "]}");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().events[0].record_json, record);
}

TEST(UsageBatch, AcceptsTheOptionalKeysThePageMayWrite) {
    auto event = usage_event("e-1");
    event["version"] = "1.2.0";
    event["userId"] = "u";
    event["durationMs"] = 0;
    event["properties"] = json::object();
    EXPECT_TRUE(read_usage_batch(usage_batch({event}).dump()));
}

// Each row breaks one thing; the text names it (and the event, counted from 1).
TEST(UsageBatch, RefusesABatchWithTheFirstThingWrongWithIt) {
    // Both builders put the fault in the second event after a valid first one, so each message
    // must say "Event 2", showing the count starts at 1 and that event 1 passed.
    const auto with = [](const char* key, json value) {
        auto event = usage_event("e-2");
        event[key] = std::move(value);
        return usage_batch({usage_event("e-1"), event}).dump();
    };
    const auto without = [](const char* key) {
        auto event = usage_event("e-2");
        event.erase(key);
        return usage_batch({usage_event("e-1"), event}).dump();
    };
    struct Case {
        std::string body;
        std::string error;
    };
    // The rows run through envelope faults (truncated or undecodable text, a non-object, missing
    // or mistyped keys, an empty or non-list events), then one fault per event field.
    const Case cases[] = {
        {"{\"projectKey\":", "Analytics batch is not valid JSON."},
        {"{\"projectKey\":\"\xff\"}", "Analytics batch is not valid JSON."},
        {"[1,2]", "Analytics batch must be a JSON object."},
        {R"({"key":"k","events":[]})", "\"projectKey\" must be a text."},
        {R"({"projectKey":"vantorr","key":7,"events":[]})", "\"key\" must be a text."},
        {usage_batch(json::array()).dump(), "\"events\" must be a list of 1 to 20 events."},
        {usage_batch(json::object()).dump(), "\"events\" must be a list of 1 to 20 events."},
        {usage_batch(json::array({usage_event("e-1"), 5})).dump(), "Event 2: an event must be a JSON object."},
        {without("id"), "Event 2: \"id\" is missing."},
        {with("id", ""), "Event 2: \"id\" must be a text of 1 to 64 bytes."},
        {with("id", std::string(65, 'x')), "Event 2: \"id\" must be a text of 1 to 64 bytes."},
        {with("event", 3), "Event 2: \"event\" must be a text."},
        {with("sessionId", nullptr), "Event 2: \"sessionId\" must be a text."},
        {without("anonymousId"), "Event 2: \"anonymousId\" is missing."},
        {with("timestamp", "2025-01-02 03:04:05"),
         "Event 2: \"timestamp\" must be an ISO 8601 UTC time such as 2025-01-02T03:04:05.067Z."},
        {with("path", "rack"), "Event 2: \"path\" must start with /."},
        {without("referrer"), "Event 2: \"referrer\" is missing."},
        {with("deviceType", "phone"), "Event 2: \"deviceType\" must be one of desktop, mobile, tablet."},
        {with("browser", "Opera"), "Event 2: \"browser\" must be one of Edge, Firefox, Chrome, Safari, Other."},
        {with("operatingSystem", "BeOS"),
         "Event 2: \"operatingSystem\" must be one of iOS, Android, Windows, macOS, Linux, Other."},
        {with("version", 2), "Event 2: \"version\" must be a text."},
        {with("properties", json::array()), "Event 2: \"properties\" must be an object."},
        {with("durationMs", -1), "Event 2: \"durationMs\" must be a number from 0 to 86400000."},
        {with("durationMs", 86'400'001), "Event 2: \"durationMs\" must be a number from 0 to 86400000."},
        {with("durationMs", "5"), "Event 2: \"durationMs\" must be a number from 0 to 86400000."},
    };
    // ASSERT_FALSE stops at the first row that is wrongly accepted, so a later error comparison
    // never reads a result that is not an error.
    for (const auto& c : cases) {
        const auto read = read_usage_batch(c.body);
        ASSERT_FALSE(read) << c.body;
        EXPECT_EQ(read.error(), c.error) << c.body;
    }
}

TEST(UsageBatch, HoldsAtMostTwentyEvents) {
    json events = json::array();
    for (int i = 0; i < 20; ++i) events.push_back(usage_event("e-" + std::to_string(i)));
    // Twenty events pass; a twenty-first is refused with the same text as an empty list.
    EXPECT_TRUE(read_usage_batch(usage_batch(events).dump()));
    events.push_back(usage_event("e-20"));
    EXPECT_EQ(read_usage_batch(usage_batch(events).dump()).error(), "\"events\" must be a list of 1 to 20 events.");
}

TEST(UsageBatch, RefusesAnEventOverSixteenThousandBytes) {
    auto event = usage_event("e-1");
    const auto room = kMaxEventBytes - event.dump().size();
    event["properties"]["text"] = "";
    // The added member costs 10 bytes besides its value (the comma, the quoted key, the colon and
    // the two quotes), so a value of room minus 10 makes the event exactly kMaxEventBytes long, as
    // the assertion checks.
    event["properties"]["text"] = std::string(room - std::string(R"(,"text":"")").size(), 'x');
    ASSERT_EQ(event.dump().size(), kMaxEventBytes);
    EXPECT_TRUE(read_usage_batch(usage_batch({event}).dump()));
    event["properties"]["text"] = event["properties"]["text"].get<std::string>() + "x";
    // One byte over the limit is refused, and the message shows the limit is 16000 bytes.
    EXPECT_EQ(read_usage_batch(usage_batch({event}).dump()).error(), "Event 1: larger than 16000 bytes.");
}

}  // namespace
}  // namespace vantorr::web
