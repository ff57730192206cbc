/*
 * Checks the helpers that read a ReceivedRequest: the lookup of a header that may come once,
 * cookie joining, the first query value, the RequestFacts built from a request, and the bounds on
 * head and body. with_headers supplies a GET of /api/state, so each test varies only what it
 * checks.
 */
#include "received_request.hpp"

#include <gtest/gtest.h>

namespace vantorr::web {
namespace {

ReceivedRequest with_headers(std::vector<NamedValue> headers) {
    ReceivedRequest request{"GET", "/api/state", {}, std::move(headers), 100, {}};
    return request;
}

// Header names match in any letter case. A header sent twice reads as the empty value, the same as
// an empty header.
TEST(ReceivedRequest, AHeaderThatMayComeOnceIsAbsentPresentOrPoisoned) {
    struct Case {
        const char* why;
        std::vector<NamedValue> headers;
        std::optional<std::string_view> host;
    };
    const Case cases[] = {
        {"absent", {{"Origin", "x"}}, std::nullopt},
        {"once", {{"Host", "127.0.0.1:1"}}, "127.0.0.1:1"},
        {"in any letter case", {{"hOST", "127.0.0.1:1"}}, "127.0.0.1:1"},
        {"empty", {{"Host", ""}}, ""},
        {"twice, so two readers could disagree", {{"Host", "127.0.0.1:1"}, {"host", "127.0.0.1:1"}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(single_header(with_headers(c.headers), "Host"), c.host) << c.why;
}

// Cookie headers match in any case and are joined in their order with "; ". Query names are
// compared exactly, and the first of repeated values wins. facts.content_length is empty because
// no such header was sent.
TEST(ReceivedRequest, CookiesAreJoinedAndTheFirstQueryValueCounts) {
    auto request = with_headers({{"Cookie", "a=1"}, {"Host", "h"}, {"cookie", "b=2"}});
    request.query = {{"token", "first"}, {"token", "second"}, {"bare", ""}};
    EXPECT_EQ(joined_cookies(request), "a=1; b=2");
    EXPECT_EQ(query_value(request, "token"), "first");
    EXPECT_EQ(query_value(request, "bare"), "");
    EXPECT_EQ(query_value(request, "Token"), std::nullopt);
    const auto cookies = joined_cookies(request);
    const auto facts = request_facts(request, cookies);
    EXPECT_EQ(facts.cookie, "a=1; b=2");
    EXPECT_EQ(facts.path, "/api/state");
    EXPECT_EQ(facts.content_length, std::nullopt);
}

// kMaxHeadLines - 1 header lines with head_bytes at kMaxHeadBytes still pass. One more line, or
// one more byte, each gets 431.
TEST(ReceivedRequest, AHeadPastItsBoundsIsRefused431) {
    const std::vector<NamedValue> most_lines(kMaxHeadLines - 1, NamedValue{"X-Filler", "1"});
    auto at_bounds = with_headers(most_lines);
    at_bounds.head_bytes = kMaxHeadBytes;
    EXPECT_EQ(check_head_bounds(at_bounds), Checked::passed());

    auto one_line_more = at_bounds;
    one_line_more.headers.push_back({"X-Filler", "1"});
    auto one_byte_more = at_bounds;
    one_byte_more.head_bytes += 1;
    for (const auto& request : {one_line_more, one_byte_more}) {
        EXPECT_EQ(check_head_bounds(request),
                  Checked(Refusal{431, "Request headers too large: at most 100 lines and 32768 bytes."}));
    }
}

// append_body weighs a piece as a whole against kMaxRequestBodyBytes. After a fill one short of
// the bound, "bc" is refused while "b" still fits and reaches the bound exactly.
TEST(ReceivedRequest, TheBodyStopsAtItsBound) {
    ReceivedRequest request;
    EXPECT_TRUE(append_body(request, std::string(kMaxRequestBodyBytes - 1, 'a')));
    EXPECT_FALSE(append_body(request, "bc"));
    EXPECT_EQ(request.body.size(), kMaxRequestBodyBytes - 1) << "a refused piece adds nothing";
    EXPECT_TRUE(append_body(request, "b"));
    EXPECT_FALSE(append_body(request, "c"));
}

}  // namespace
}  // namespace vantorr::web
