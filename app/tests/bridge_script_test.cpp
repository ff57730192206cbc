// Runs the injected bridge script in a real JavaScript engine, with a
// stand-in for WebKit's message handler that records the messages and
// settles them as WebKit does with the program's replies.

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge_script.hpp"
#include "command_replies.hpp"

namespace vantorr::app {
namespace {

using nlohmann::json;

class BridgeScript : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = jsc_context_new();
        run(R"js(
            var window = globalThis; var posted = []; var replies = []; var outcomes = [];
            window.addEventListener = () => {};
            window.webkit = { messageHandlers: { vantorr: { postMessage: (message) => new Promise((resolve, reject) => {
              posted.push(message);
              replies.push({ resolve, reject });
            }) } } };
        )js");
        run(std::string(bridge_script()));
    }
    void TearDown() override { g_object_unref(context_); }

    // Evaluates `code`; the engine runs pending promise reactions before returning.
    std::string run(const std::string& code) {
        JSCValue* value = jsc_context_evaluate(context_, code.c_str(), static_cast<gssize>(code.size()));
        JSCException* exception = jsc_context_get_exception(context_);
        EXPECT_EQ(exception, nullptr) << (exception ? jsc_exception_get_message(exception) : "") << "\n" << code;
        jsc_context_clear_exception(context_);
        gchar* text = jsc_value_is_undefined(value) ? g_strdup("") : jsc_value_to_string(value);
        std::string owned = text;
        g_free(text);
        g_object_unref(value);
        return owned;
    }

    json posted() { return json::parse(run("JSON.stringify(posted.map((m) => JSON.parse(m)))")); }
    json outcomes() { return json::parse(run("JSON.stringify(outcomes)")); }

    void invoke(const std::string& command, const std::string& args_expression) {
        run("window.vantorr.invoke(" + json(command).dump() + ", " + args_expression +
            ").then((v) => outcomes.push(['ok', v]), (e) => outcomes.push(['failed', e]));");
    }
    // What WebKit does with webkit_script_message_reply_return_value (a
    // string) and ..._return_error_message (an Error carrying the text).
    // `reply` answers as the program does: in pieces when the call names a base.
    std::string reply(int index, const std::string& json_text) {
        const auto call = parse_bridge_message(posted().at(index).dump());
        EXPECT_TRUE(call.ok());
        const std::string text = replies_.text(call.value(), json_text);
        reply_raw(index, text);
        return text;
    }
    void reply_raw(int index, const std::string& text) {
        run("replies[" + std::to_string(index) + "].resolve(" + json(text).dump() + ");");
    }
    void refuse(int index, const std::string& text) {
        run("replies[" + std::to_string(index) + "].reject(new Error(" + json(text).dump() + "));");
    }

    JSCContext* context_ = nullptr;
    CommandReplies replies_;  // the program's side of the channel
};

TEST_F(BridgeScript, PostsOneJsonMessagePerCall) {
    invoke("search_logs", "{ query: 'host = WEB-01' }");
    invoke("get_world", "undefined");
    EXPECT_EQ(posted(), json::parse(R"([{"command":"search_logs","args":{"query":"host = WEB-01"},"base":0},
                                        {"command":"get_world","args":null,"base":0}])"));
    EXPECT_EQ(outcomes(), json::array());
}

TEST_F(BridgeScript, ResolvesWithTheReplyDataHostileTextIncluded) {
    const json world = {{"tick", 5},
                        {"message", "</script><script>alert(1)</script> \u2028\u2029 \"quoted\" \\ back"},
                        {"code", "\"); outcomes.push('injected'); (\""}};
    invoke("get_world", "undefined");
    reply(0, world.dump());
    EXPECT_EQ(outcomes(), json::array({json::array({"ok", world})}));
}

TEST_F(BridgeScript, RejectsWithThePlainFailureText) {
    invoke("act", "{ action: { type: 'isolate', host: 'NOPE' } }");
    invoke("get_world", "undefined");
    invoke("get_world", "undefined");
    invoke("get_world", "undefined");
    refuse(0, "Unknown host");
    reply_raw(1, "not json");
    run("replies[2].reject('plain text');");
    run("replies[3].reject(undefined);");
    EXPECT_EQ(outcomes(), json::parse(R"([["failed","Unknown host"],
                                          ["failed","The shell sent a reply that is not JSON"],
                                          ["failed","plain text"],
                                          ["failed","undefined"]])"));
}

TEST_F(BridgeScript, RefusesArgumentsThatAreNotData) {
    invoke("act", "(() => { const a = {}; a.self = a; return a; })()");
    EXPECT_EQ(posted(), json::array());
    const json result = outcomes();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0][0], "failed");
    EXPECT_TRUE(result[0][1].get<std::string>().starts_with("Command arguments cannot be sent: "));
}

TEST_F(BridgeScript, KeepsWorkingWhenThePageReplacesThings) {
    run("try { window.vantorr = null; } catch (e) {}"
        "try { window.vantorr.invoke = null; } catch (e) {}");
    EXPECT_EQ(run("typeof window.vantorr.invoke"), "function");
    invoke("get_world", "undefined");
    reply(0, "{}");
    EXPECT_EQ(outcomes(), json::parse(R"([["ok",{}]])"));
}

// A world as the page sees it change: each row is the next reply to
// "get_world", and `fresh` how many pieces the program had to send for it.
TEST_F(BridgeScript, PutsSuccessiveRepliesTogetherFromTheirNewPiecesOnly) {
    const json event1 = {{"id", 1}, {"message", "login ]} \"failed\""}};
    const json event2 = {{"id", 2}, {"message", "scan"}};
    const json event3 = {{"id", 3}, {"message", "exfil \u00e9"}};
    const json catalog = {{"services", json::array({{{"kind", "web"}}})}};
    const struct {
        const char* why;
        json world;
        std::size_t fresh;
    } rows[] = {
        {"first reply: every piece", {{"tick", 1}, {"events", {event1, event2}}, {"catalog", catalog}}, 4},
        {"only the tick changed", {{"tick", 2}, {"events", {event1, event2}}, {"catalog", catalog}}, 1},
        {"log shifted: one new event", {{"tick", 3}, {"events", {event2, event3}}, {"catalog", catalog}}, 2},
        {"nothing changed", {{"tick", 3}, {"events", {event2, event3}}, {"catalog", catalog}}, 0},
        {"empty list, key that names the prototype", {{"tick", 3}, {"events", json::array()}, {"__proto__", 7}}, 1},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        invoke("get_world", "undefined");
        const json envelope = json::parse(reply(static_cast<int>(i), rows[i].world.dump()));
        EXPECT_EQ(envelope["fresh"].size(), rows[i].fresh) << rows[i].why;
        EXPECT_EQ(outcomes().at(i), json::array({"ok", rows[i].world})) << rows[i].why;
    }
    EXPECT_EQ(run("String(Object.getPrototypeOf(outcomes[4][1]) === Object.prototype)"), "true");
}

TEST_F(BridgeScript, RepliesThatAreNotObjectsComeBackWhole) {
    const std::string replies[] = {R"([{"id":1},{"id":2}])", "[]", "null", R"("text")", "12.5"};
    for (std::size_t i = 0; i < std::size(replies); ++i) {
        invoke("search_logs", "{ query: '' }");
        reply(static_cast<int>(i), replies[i]);
        EXPECT_EQ(outcomes().at(i), json::array({"ok", json::parse(replies[i])})) << replies[i];
    }
}

// The next reply shares the unchanged pieces, so the page must not be able
// to change them underneath it.
TEST_F(BridgeScript, SharesUnchangedPiecesFrozen) {
    invoke("get_world", "undefined");
    reply(0, R"({"tick":1,"servers":[{"id":"WEB-01","ports":[80,{"tls":true}]}]})");
    invoke("get_world", "undefined");
    reply(1, R"({"tick":2,"servers":[{"id":"WEB-01","ports":[80,{"tls":true}]}]})");
    EXPECT_EQ(run("String(outcomes[0][1].servers[0] === outcomes[1][1].servers[0])"), "true");
    for (const char* part : {"", ".servers", ".servers[0]", ".servers[0].ports", ".servers[0].ports[1]"}) {
        EXPECT_EQ(run("String(Object.isFrozen(outcomes[1][1]" + std::string(part) + "))"), "true") << part;
    }
}

TEST_F(BridgeScript, CallsToOneCommandWaitForTheReplyBefore) {
    invoke("get_world", "undefined");
    invoke("get_world", "undefined");
    invoke("window.minimize", "undefined");
    EXPECT_EQ(posted().size(), 2u) << "the second get_world waits; other commands do not";
    const json first = json::parse(reply(0, R"({"tick":1})"));
    ASSERT_EQ(posted().size(), 3u);
    EXPECT_EQ(posted()[2]["command"], "get_world");
    EXPECT_EQ(posted()[2]["base"], first["gen"]);
}

// A reply built on something the page does not hold (it cannot happen
// while calls wait for each other) is refused; the page keeps what it held,
// and the next reply builds on that again.
TEST_F(BridgeScript, RefusesRepliesItCannotPutTogether) {
    invoke("get_world", "undefined");
    const json first = json::parse(reply(0, R"({"tick":1,"user":{"id":"deploy"}})"));
    const std::string faulty[] = {
        R"({"gen":9,"base":8,"shape":{"value":1},"fresh":[[1,5]]})",  // built on another reply
        R"({"gen":9,"base":0,"shape":{"value":2},"fresh":[[1,5]]})",  // a piece nobody sent
        R"({"gen":"9","base":0,"shape":{"value":1},"fresh":[[1,5]]})",  // no reply number
        R"({"gen":9,"base":0,"shape":{"value":1},"fresh":7})",
    };
    for (std::size_t i = 0; i < std::size(faulty); ++i) {
        invoke("get_world", "undefined");
        reply_raw(static_cast<int>(i + 1), faulty[i]);
        EXPECT_EQ(outcomes().back(), json::parse(R"(["failed","The shell sent a reply the page cannot put together"])"))
            << faulty[i];
    }
    invoke("get_world", "undefined");
    EXPECT_EQ(posted().back()["base"], first["gen"]);
    const json last = json::parse(reply(static_cast<int>(std::size(faulty) + 1), R"({"tick":2,"user":{"id":"deploy"}})"));
    EXPECT_EQ(last["base"], first["gen"]);
    EXPECT_EQ(outcomes().back(), json::parse(R"(["ok",{"tick":2,"user":{"id":"deploy"}}])"));
}

// Whatever happens in between (refusals, texts that are not JSON, replies of
// another shape), each call resolves with what JSON.parse makes of the
// program's plain ASCII reply, or fails as the plain reply would.
TEST_F(BridgeScript, ResolvesAsJsonParseWouldOverAnySequence) {
    const struct {
        const char* reply;  // nullptr: the call is refused
    } rows[] = {
        {R"({"tick":1,"events":[{"id":1},{"id":2}],"__proto__":{"x":1}})"},
        {nullptr},
        {R"({"tick":2,"events":[{"id":2},{"id":3}],"__proto__":{"x":1}})"},
        {R"({"a":tru})"},
        {R"({"tick":3,"events":[{"id":3}]})"},
        {R"({"k":1,"k":[1,2],"j":0,"k":{"x":1}})"},
        {"{\"\xC3\xA9\":\"\xF0\x9F\x9B\xA1 \xFF\",\"\\u00e9\":[\"\\ud83d\\ude00\"]}"},
        {R"([1,[2],{"a":null},"x"])"},
        {R"({"deep":[[1,{"2":[3]}]],"n":-0,"e":1e400})"},
        {"12"},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        invoke("get_world", "undefined");
        if (rows[i].reply == nullptr) {
            refuse(static_cast<int>(i), "Unknown host");
            continue;
        }
        reply(static_cast<int>(i), rows[i].reply);
        const std::string plain = json(ascii_json(rows[i].reply)).dump();
        const std::string expected = "(() => { try { return ['ok', JSON.parse(" + plain +
                                     ")]; } catch (e) { return ['failed', 'The shell sent a reply that is not JSON']; } })()";
        EXPECT_EQ(run("JSON.stringify(outcomes[" + std::to_string(i) + "])"), run("JSON.stringify(" + expected + ")"))
            << rows[i].reply;
    }
}

}  // namespace
}  // namespace vantorr::app
