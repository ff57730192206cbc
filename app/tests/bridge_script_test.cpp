// Runs the injected bridge script in a real JavaScript engine, with a
// stand-in for WebKit's message handler that records the messages and
// settles them as WebKit does with the program's replies.

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge_script.hpp"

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
    void reply(int index, const std::string& json_text) {
        run("replies[" + std::to_string(index) + "].resolve(" + json(json_text).dump() + ");");
    }
    void refuse(int index, const std::string& text) {
        run("replies[" + std::to_string(index) + "].reject(new Error(" + json(text).dump() + "));");
    }

    JSCContext* context_ = nullptr;
};

TEST_F(BridgeScript, PostsOneJsonMessagePerCall) {
    invoke("search_logs", "{ query: 'host = WEB-01' }");
    invoke("get_world", "undefined");
    EXPECT_EQ(posted(), json::parse(R"([{"command":"search_logs","args":{"query":"host = WEB-01"}},
                                        {"command":"get_world","args":null}])"));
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
    reply(1, "not json");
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

}  // namespace
}  // namespace vantorr::app
