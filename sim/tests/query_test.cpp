/*
 * Tests the log search language: parts joined by " AND ", each `field = value`, lowercased and
 * compared to whole event fields. `parse_query` turns text into filters, `matches` tests one event
 * against them, and `search` runs both over a log, returning hits oldest first or the first error.
 * Most cases are table rows checked by `check`.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "query.hpp"

namespace vantorr {
namespace {

// Exact error texts; rows compare them whole, so any rewording must change them here too.
const std::string kUseFieldValue = "Use field = value AND field = value";
const std::string kOneValue = "Each filter needs one value";
const std::string kInvalidValue = "Invalid value; join filters with uppercase AND";

// The message repeats the field as lowercased, so rows pass the lowercased form.
std::string unknown_field(const std::string& field) {
    return "Unknown field '" + field + "'. Use event, source_ip, host, or user.";
}

// A log like the world's own (a deque, oldest first), with one non-ASCII host.
std::deque<SecurityEvent> sample_log() {
    // Ticks are ten times the id and every destination is empty.
    auto event = [](u64 id, EventKind kind, const char* host, const char* source_ip, const char* user) {
        return SecurityEvent{id, id * 10, kind, host, source_ip, "", user, "message " + std::to_string(id)};
    };
    return {
        event(1, EventKind::AUTH_LOGIN_FAILED, "WEB-01", "192.0.2.45", "deploy"),
        event(2, EventKind::AUTH_LOGIN_SUCCESS, "WEB-01", "192.0.2.45", "deploy"),
        event(3, EventKind::AUTH_LOGIN_FAILED, "WEB-01", "198.51.100.7", "operator"),
        event(4, EventKind::AUTH_LOGIN_FAILED, "DB-01", "192.0.2.45", "deploy"),
        event(5, EventKind::HTTP_REQUEST, "WEB-01", "203.0.113.9", "visitor"),
        event(6, EventKind::SERVICE_STARTED, "WEB-\xC3\x84" "1", "127.0.0.1", "system"),  // WEB-Ä1
        event(7, EventKind::AUTH_LOGIN_FAILED, "WEB-01", "192.0.2.45", "deploy"),
    };
}

const std::vector<u64> kAll{1, 2, 3, 4, 5, 6, 7};
const std::vector<u64> kWeb01{1, 2, 3, 5, 7};
const std::vector<u64> kNone{};

// Each row is either a query that succeeds with the ids it finds (in log
// order) or one that fails with exactly `error`.
struct Row {
    const char* why;
    std::string query;
    std::vector<u64> ids;
    std::string error;
};

// An empty `error` means the row expects success; `ASSERT` returns only from `check`, so later
// rows still run.
void check(const Row& row) {
    const auto found = search(sample_log(), row.query);
    if (!row.error.empty()) {
        ASSERT_FALSE(found.ok()) << row.why << ": expected an error for [" << row.query << "]";
        EXPECT_EQ(found.error(), row.error) << row.why;
        return;
    }
    ASSERT_TRUE(found.ok()) << row.why << ": unexpected error " << found.error();
    std::vector<u64> ids;
    for (const auto& event : found.value()) ids.push_back(event.id);
    EXPECT_EQ(ids, row.ids) << row.why << ": [" << row.query << "]";
}

// Splitting is on exactly " AND ": a lowercase "and" leaves a second "=", and a trailing "AND"
// without its space joins the value, which then holds a space and is invalid. Parts fail left to
// right, the first failure winning. Repeating a field requires both filters to hold.
TEST(Search, FindsEventsAndRefusesMalformedQueries) {
    const std::vector<Row> rows{
        {"empty query returns everything", "", kAll, ""},
        {"spaces only return everything", "   ", kAll, ""},
        {"Unicode white space only returns everything", "\t\xE3\x80\x80\n", kAll, ""},
        {"no spaces around =", "host=WEB-01", kWeb01, ""},
        {"field and value ignore case", "HOST = web-01", kWeb01, ""},
        {"quoted value matches like the bare one", "host = \"WEB-01\"", kWeb01, ""},
        {"two quotes alone are not stripped", "host = \"\"", {}, kInvalidValue},
        {"stripped value still holding a space", "host = \"web 01\"", {}, kInvalidValue},
        {"lowercase and leaves a second =", "host = WEB-01 and user = deploy", {}, kOneValue},
        {"space inside a bare value", "host = web 01", {}, kInvalidValue},
        {"trailing ' AND ' leaves an empty last part", "host = WEB-01 AND ", {}, kUseFieldValue},
        {"trailing ' AND' without space joins the value", "host = WEB-01 AND", {}, kInvalidValue},
        {"leading ' AND ' leaves an empty first part", " AND host = WEB-01", {}, kUseFieldValue},
        {"part without =", "host", {}, kUseFieldValue},
        {"empty value", "host =  ", {}, kOneValue},
        {"empty field shows two apostrophes", "= WEB-01", {}, unknown_field("")},
        {"unknown field is shown lowercased", "Port = 22", {}, unknown_field("port")},
        {"first failing part wins", "host = WEB-01 AND Port = 22 AND nothing", {}, unknown_field("port")},
        {"later part fails after a good one", "host = WEB-01 AND nothing", {}, kUseFieldValue},
        {"event and source_ip, oldest first", "event = auth_login_failed AND source_ip = 192.0.2.45", {1, 4, 7}, ""},
        {"event names ignore case", "event = Auth_Login_Success", {2}, ""},
        {"whole-text match, no prefix", "event = auth_login", kNone, ""},
        {"whole-text match, no substring", "user = WEB", kNone, ""},
        {"a field twice: both must hold", "user = deploy AND user = operator", kNone, ""},
        {"a field twice: same value in other case", "user = deploy AND user = DEPLOY", {1, 2, 4, 7}, ""},
        {"destination cannot be searched", "destination = x", {}, unknown_field("destination")},
    };
    for (const auto& row : rows) check(row);
}

// Lowercasing is full Unicode: it can lengthen text (dotted capital I) or depend on position
// (final sigma), and trimming treats U+00A0 and U+3000 as white space.
TEST(Search, HandlesNonAsciiText) {
    const std::vector<Row> rows{
        {"non-ASCII host found by its lowercase", "host = web-\xC3\xA4" "1", {6}, ""},
        {"non-ASCII value lowercased too", "HOST = WEB-\xC3\x84" "1", {6}, ""},
        {"value padded with U+3000 ideographic space", "host =\xE3\x80\x80WEB-01\xE3\x80\x80", kWeb01, ""},
        {"field padded with U+00A0 no-break space", "\xC2\xA0host\xC2\xA0= WEB-01", kWeb01, ""},
        {"dotted capital I lowercases to i + U+0307", "HOST\xC4\xB0 = x", {}, unknown_field("hosti\xCC\x87")},
        {"capital sigma lowercases to final sigma at the end", "\xCE\xA0\xCE\x9F\xCE\xA3 = x", {},
         unknown_field("\xCF\x80\xCE\xBF\xCF\x82")},
    };
    for (const auto& row : rows) check(row);
}

// Bad UTF-8 neither throws nor vanishes: a bad value matches nothing, a truncated sequence is not
// trimmed as space, and a bad field byte is shown replaced.
TEST(Search, SurvivesInvalidUtf8) {
    const std::vector<Row> rows{
        {"bad bytes in a value match nothing", "host = \xFF\xFE", kNone, ""},
        {"truncated sequence after a value is not trimmed", "host = WEB-01\xE3\x80", kNone, ""},
        {"truncated sequence alone is not white space", "\xE3\x80", {}, kUseFieldValue},
        {"bad byte in a field is shown replaced", "\xFF = 1", {}, unknown_field("\xEF\xBF\xBD")},
    };
    for (const auto& row : rows) check(row);
}

// 9'999 repeated parts plus the last give 10'000 filters; the deploy events on WEB-01 are 1, 2 and
// 7, and an unknown field at the very end is still reported.
TEST(Search, AnswersAQueryOfTenThousandParts) {
    std::string query;
    for (int i = 0; i < 9'999; ++i) query += "host = web-01 AND ";
    const auto filters = parse_query(query + "user = deploy");
    ASSERT_TRUE(filters.ok()) << filters.error();
    EXPECT_EQ(filters.value().size(), 10'000u);

    const auto found = search(sample_log(), query + "user = deploy");
    ASSERT_TRUE(found.ok()) << found.error();
    std::vector<u64> ids;
    for (const auto& event : found.value()) ids.push_back(event.id);
    EXPECT_EQ(ids, (std::vector<u64>{1, 2, 7}));

    EXPECT_EQ(search(sample_log(), query + "port = 1").error(), unknown_field("port"));
}

// Outer spaces are trimmed, quotes stripped, and field and value lowercased, in query order.
TEST(ParseQuery, GivesLowercasedFiltersInOrder) {
    const auto filters = parse_query(" Event = AUTH_LOGIN_FAILED AND HOST = \"Web-01\" ");
    ASSERT_TRUE(filters.ok()) << filters.error();
    EXPECT_EQ(filters.value(), (std::vector<Filter>{{"event", "auth_login_failed"}, {"host", "web-01"}}));
}

// A `message` filter, which the parser refuses, makes `matches` return false; an empty list
// matches.
TEST(Matches, AFilterOnAnUnknownFieldMatchesNothing) {
    const SecurityEvent event = sample_log().front();
    EXPECT_FALSE(matches(event, {{"message", "message 1"}}));
    EXPECT_TRUE(matches(event, {}));
}

}  // namespace
}  // namespace vantorr
