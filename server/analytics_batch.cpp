/*
 * Parses and checks one posted usage batch. The JSON is parsed without exceptions, then the
 * envelope's two texts and its events list are checked. Each event then goes through read_event,
 * which uses an EventReader to check its fields in a fixed order. The first failure ends the read
 * and becomes the whole answer; event messages carry the event's number and envelope messages
 * carry none.
 */
#include "analytics_batch.hpp"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <regex>

namespace vantorr::web {
namespace {

// Ordered: the stored record keeps its keys in the order the page wrote them.
using json = nlohmann::ordered_json;

// A duration above a day is refused by the page too.
constexpr long long kMaxDurationMs = 86'400'000;

// Values are matched exactly and case-sensitively; the order here is the order in which one_of
// lists them in its message.
constexpr std::array<std::string_view, 3> kDeviceTypes{"desktop", "mobile", "tablet"};
constexpr std::array<std::string_view, 5> kBrowsers{"Edge", "Firefox", "Chrome", "Safari", "Other"};
constexpr std::array<std::string_view, 6> kSystems{"iOS", "Android", "Windows", "macOS", "Linux", "Other"};

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
// "literal" + std::string(...).
std::string quoted(std::string_view key) {
    std::string text = "\"";
    text += key;
    text += '"';
    return text;
}

// Each check names the event (counted from 1) and the key at fault.
class EventReader {
public:
    // For number 3 the prefix is "Event 3: ", and problem puts it before every message it builds.
    EventReader(const json& event, std::size_t number)
        : event_(event), prefix_(std::string("Event ") + std::to_string(number) + ": ") {}

    // An absent optional key gives an empty text, the same as one sent empty; a present key that
    // is not a string fails whether or not it is required.
    Result<std::string> text(std::string_view key, bool required = true) const {
        const auto found = event_.find(key);
        if (found == event_.end()) {
            if (required) return problem(quoted(key) + " is missing.");
            return std::string();
        }
        if (!found->is_string()) return problem(quoted(key) + " must be a text.");
        return found->get<std::string>();
    }

    // This counts bytes, not characters: with a bound of 64, a 64-byte id passes and an empty or
    // 65-byte one fails.
    Result<std::string> non_empty_text(std::string_view key, std::size_t max_bytes) const {
        auto value = text(key);
        if (!value) return value;
        if (value.value().empty() || value.value().size() > max_bytes) {
            return problem(quoted(key) + " must be a text of 1 to " + std::to_string(max_bytes) + " bytes.");
        }
        return value;
    }

    template <std::size_t N>
    Status one_of(std::string_view key, const std::array<std::string_view, N>& allowed) const {
        auto value = text(key);
        if (!value) return fail(value.error());
        if (std::find(allowed.begin(), allowed.end(), value.value()) == allowed.end()) {
            std::string list;
            // The names are joined with commas, so deviceType gives "must be one of desktop,
            // mobile, tablet."
            for (const auto name : allowed) list += (list.empty() ? "" : ", ") + std::string(name);
            return problem(quoted(key) + " must be one of " + list + ".");
        }
        return {};
    }

    Failure problem(const std::string& text) const { return fail(prefix_ + text); }

    const json& event() const { return event_; }

private:
    const json& event_;
    std::string prefix_;
};

bool is_utc_timestamp(const std::string& text) {
    // The pattern is built once and must match the whole text. Only the 24-character shape is
    // checked; the digits are not tested against real months, days or hours.
    static const std::regex kIsoUtc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    return std::regex_match(text, kIsoUtc);
}

// userId and version may be absent but must be texts when present, and properties must be present
// and an object.
Status check_optional_parts(const EventReader& reader) {
    for (const auto* key : {"userId", "version"}) {
        if (auto value = reader.text(key, /*required=*/false); !value) return fail(value.error());
    }
    const auto& event = reader.event();
    // contains comes first because operator[] on a const object is only defined for a key that
    // exists.
    if (!event.contains("properties") || !event["properties"].is_object()) {
        return reader.problem("\"properties\" must be an object.");
    }
    if (event.contains("durationMs")) {
        const auto& duration = event["durationMs"];
        // Any JSON number is accepted, fractions included, from 0 to 86,400,000 inclusive; a
        // string such as "5" fails.
        const bool in_range = duration.is_number() && duration.get<double>() >= 0 &&
                              duration.get<double>() <= static_cast<double>(kMaxDurationMs);
        if (!in_range) {
            return reader.problem("\"durationMs\" must be a number from 0 to " + std::to_string(kMaxDurationMs) + ".");
        }
    }
    return {};
}

Result<CollectedEvent> read_event(const json& event, std::size_t number) {
    const EventReader reader(event, number);
    if (!event.is_object()) return reader.problem("an event must be a JSON object.");
    // The size is measured on the compact dump, so spacing in the posted body does not count
    // toward kMaxEventBytes.
    auto record_json = event.dump();
    if (record_json.size() > kMaxEventBytes) {
        return reader.problem("larger than " + std::to_string(kMaxEventBytes) + " bytes.");
    }
    auto id = reader.non_empty_text("id", 64);
    if (!id) return fail(id.error());
    auto name = reader.non_empty_text("event", 480);
    if (!name) return fail(name.error());
    auto session_id = reader.non_empty_text("sessionId", 64);
    if (!session_id) return fail(session_id.error());
    auto anonymous_id = reader.non_empty_text("anonymousId", 64);
    if (!anonymous_id) return fail(anonymous_id.error());
    auto timestamp = reader.text("timestamp");
    if (!timestamp) return fail(timestamp.error());
    if (!is_utc_timestamp(timestamp.value())) {
        return reader.problem("\"timestamp\" must be an ISO 8601 UTC time such as 2025-01-02T03:04:05.067Z.");
    }
    auto path = reader.text("path");
    if (!path) return fail(path.error());
    // An empty path fails here too, since it does not start with a slash.
    if (!path.value().starts_with('/')) return reader.problem("\"path\" must start with /.");
    // referrer must be present and a text, but it may be empty; it is checked and then dropped.
    if (auto referrer = reader.text("referrer"); !referrer) return fail(referrer.error());
    if (auto device = reader.one_of("deviceType", kDeviceTypes); !device) return fail(device.error());
    if (auto browser = reader.one_of("browser", kBrowsers); !browser) return fail(browser.error());
    if (auto system = reader.one_of("operatingSystem", kSystems); !system) return fail(system.error());
    if (auto rest = check_optional_parts(reader); !rest) return fail(rest.error());
    return CollectedEvent{std::move(id).value(),        std::move(name).value(),     std::move(session_id).value(),
                          std::move(anonymous_id).value(), std::move(timestamp).value(), std::move(path).value(),
                          std::move(record_json)};
}

// Envelope failures carry no event number, and a missing key and a non-string one get the same
// message.
Result<std::string> envelope_text(const json& batch, const char* key) {
    const auto found = batch.find(key);
    if (found == batch.end() || !found->is_string()) return fail(quoted(key) + " must be a text.");
    return found->get<std::string>();
}

}  // namespace

Result<UsageBatch> read_usage_batch(std::string_view body) {
    // Invalid UTF-8 fails here too: the parser checks every string.
    const auto batch = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (batch.is_discarded()) return fail("Analytics batch is not valid JSON.");
    if (!batch.is_object()) return fail("Analytics batch must be a JSON object.");
    auto project_key_name = envelope_text(batch, "projectKey");
    if (!project_key_name) return fail(project_key_name.error());
    auto key = envelope_text(batch, "key");
    if (!key) return fail(key.error());
    const auto events = batch.find("events");
    // A missing, non-list, empty or over-long events value gets one message; for example, 21
    // events fail against kMaxBatchEvents of 20.
    if (events == batch.end() || !events->is_array() || events->empty() || events->size() > kMaxBatchEvents) {
        return fail("\"events\" must be a list of 1 to " + std::to_string(kMaxBatchEvents) + " events.");
    }
    UsageBatch read{std::move(project_key_name).value(), std::move(key).value(), {}};
    for (std::size_t i = 0; i < events->size(); ++i) {
        // The first element is reported as Event 1.
        auto event = read_event((*events)[i], i + 1);
        if (!event) return fail(event.error());
        read.events.push_back(std::move(event).value());
    }
    return read;
}

}  // namespace vantorr::web
