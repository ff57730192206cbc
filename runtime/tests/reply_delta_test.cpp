// The program's side of replies sent as pieces: how a JSON text is cut, and
// which pieces a reply carries. The page's side, and both together, are
// tested in bridge_script_test.cpp.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json_pieces.hpp"
#include "reply_delta.hpp"

namespace vantorr {
namespace {

using nlohmann::json;

// The cut written back as text: "key=piece|piece" per slot, '*' for a spread slot.
std::string describe(const JsonPieces& cut) {
    std::string out;
    for (const auto& slot : cut.slots) {
        if (!out.empty()) out += ' ';
        out.append(slot.key).append(slot.spread ? "*=" : "=");
        for (std::size_t i = 0; i < slot.pieces.size(); ++i) out.append(i > 0 ? "|" : "").append(slot.pieces[i]);
    }
    return out;
}

TEST(CutJson, CutsTheTopLevelIntoPieces) {
    const struct {
        const char* why;
        const char* text;
        const char* cut;
    } rows[] = {
        {"members, array members element by element",
         R"({"tick":5,"events":[{"id":1},{"id":2}],"user":{"id":"deploy"}})",
         R"("tick"=5 "events"*={"id":1}|{"id":2} "user"={"id":"deploy"})"},
        {"white space around everything is not part of a piece", " { \"a\" : [ 1 , [2] ] ,\n\"b\":null } ",
         R"("a"*=1|[2] "b"=null)"},
        {"brackets, quotes and escapes inside strings",
         R"({"k\"]}":"]}\\","l":["[\"",{"m":"}"}]})", R"("k\"]}"="]}\\" "l"*="[\""|{"m":"}"})"},
        {"escaped backslashes before a closing quote", R"({"a":"x\\\"y\\","b":["\\\\"]})",
         R"("a"="x\\\"y\\" "b"*="\\\\")"},
        {"empty object and empty array", R"({"e":[],"o":{}})", R"("e"*= "o"={})"},
        {"a top-level array", R"([{"id":1},"two",3])", R"(*={"id":1}|"two"|3)"},
        {"any other value is one piece", R"("text")", R"(="text")"},
    };
    for (const auto& row : rows) {
        const auto cut = cut_json(row.text);
        ASSERT_TRUE(cut.has_value()) << row.why;
        EXPECT_EQ(describe(*cut), row.cut) << row.why;
    }
    EXPECT_TRUE(cut_json("{}").has_value());
}

TEST(CutJson, RefusesTextThatIsNotOneWellNestedValue) {
    for (const char* text : {"", "  ", R"({"a":1)", R"({"a":1}})", R"({"a":[1,2})", R"({"a" 1})", R"({a:1})",
                             R"({"a":1,})", R"("unterminated)", "[1,,2]", "1 2", R"({"a":1} x)"}) {
        EXPECT_FALSE(cut_json(text).has_value()) << text;
    }
}

// The ids a reply's shape gives its pieces, in order, and its fresh pieces.
struct Decoded {
    json envelope;
    std::vector<json> fresh;
};
Decoded decode(const std::string& text) {
    Decoded decoded{json::parse(text), {}};
    for (const auto& entry : decoded.envelope["fresh"]) decoded.fresh.push_back(entry[1]);
    return decoded;
}

TEST(ReplyDelta, SendsOnlyWhatThePageDoesNotHold) {
    ReplyDelta delta;
    const auto first = decode(delta.encode(R"({"tick":1,"events":[{"id":1},{"id":1}],"paused":false})", 0));
    EXPECT_EQ(first.envelope["base"], 0);
    EXPECT_EQ(first.fresh, (std::vector<json>{1, json{{"id", 1}}, false})) << "equal pieces are sent once";
    const json events = first.envelope["shape"]["object"][1][1];
    EXPECT_EQ(events[0], events[1]);

    const auto second = decode(delta.encode(R"({"tick":2,"events":[{"id":1},{"id":1},{"id":2}],"paused":false})",
                                            first.envelope["gen"]));
    EXPECT_EQ(second.envelope["base"], first.envelope["gen"]);
    EXPECT_EQ(second.fresh, (std::vector<json>{2, json{{"id", 2}}}));
    EXPECT_EQ(second.envelope["shape"]["object"][1][1][0], events[0]) << "a kept piece keeps its id";
}

// A reloaded page holds nothing, and a page that skipped a reply holds
// something the program no longer remembers: either way, everything is sent.
TEST(ReplyDelta, SendsEverythingToAPageThatHoldsAnotherReply) {
    for (const bool reloaded : {true, false}) {
        ReplyDelta delta;
        const auto first = decode(delta.encode(R"({"a":1,"b":2})", 0));
        const auto second = decode(delta.encode(R"({"a":1,"b":3})", first.envelope["gen"]));
        const std::uint64_t holds = reloaded ? 0 : first.envelope["gen"].get<std::uint64_t>();
        const auto third = decode(delta.encode(R"({"a":1,"b":3})", holds));
        EXPECT_EQ(third.envelope["base"], 0) << reloaded;
        EXPECT_EQ(third.fresh, (std::vector<json>{1, 3})) << reloaded;
        EXPECT_GT(third.envelope["gen"], second.envelope["gen"]);
    }
}

// Pages that ask in turns of their own each build on the reply they hold,
// as long as it is among the kept ones; numbers start where they were told.
TEST(ReplyDelta, BuildsOnAnyOfItsKeptReplies) {
    ReplyDelta delta(ReplyDeltaSettings{2, 7000});
    const auto tab_a = decode(delta.encode(R"({"a":1,"b":2})", 0));
    const auto tab_b = decode(delta.encode(R"({"a":1,"b":2})", 0));
    EXPECT_EQ(tab_a.envelope["gen"], 7000);
    const auto next_a = decode(delta.encode(R"({"a":1,"b":3})", tab_a.envelope["gen"]));
    const auto next_b = decode(delta.encode(R"({"a":1,"b":3})", tab_b.envelope["gen"]));
    EXPECT_EQ(next_a.envelope["base"], tab_a.envelope["gen"]);
    EXPECT_EQ(next_a.fresh, std::vector<json>{3});
    EXPECT_EQ(next_b.envelope["base"], tab_b.envelope["gen"]);
    EXPECT_EQ(next_b.fresh, std::vector<json>{3});
    // Kept: next_a and next_b. tab_a's reply is gone.
    const auto late = decode(delta.encode(R"({"a":1,"b":3})", tab_a.envelope["gen"]));
    EXPECT_EQ(late.envelope["base"], 0);
    EXPECT_EQ(late.fresh, (std::vector<json>{1, 3}));
}

// The page refuses such a text and keeps what it held; so does the program.
TEST(ReplyDelta, PassesTextThatCannotBeCutUnchanged) {
    ReplyDelta delta;
    const auto first = decode(delta.encode(R"({"a":1})", 0));
    EXPECT_EQ(delta.encode("not json", first.envelope["gen"]), "not json");
    const auto after = decode(delta.encode(R"({"a":1})", first.envelope["gen"]));
    EXPECT_EQ(after.envelope["base"], first.envelope["gen"]);
    EXPECT_EQ(after.fresh, std::vector<json>{});
}

}  // namespace
}  // namespace vantorr
