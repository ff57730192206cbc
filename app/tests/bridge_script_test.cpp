// Runs the injected bridge script in a real JavaScript engine with a stand-in
// for WebKit's message handler, and feeds it the replies the program builds.

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge_message.hpp"
#include "bridge_script.hpp"

namespace vantorr::app {
namespace {

using nlohmann::json;

class BridgeScript : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = jsc_context_new();
        run("var window = globalThis; var posted = []; var outcomes = [];"
            "window.webkit = { messageHandlers: { vantorr: { postMessage: (m) => posted.push(m) } } };"
            "window.addEventListener = () => {};");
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

    JSCContext* context_ = nullptr;
};

TEST_F(BridgeScript, PostsOneJsonMessagePerCallWithIncreasingIds) {
    invoke("search_logs", "{ query: 'host = WEB-01' }");
    invoke("get_world", "undefined");
    EXPECT_EQ(posted(), json::parse(R"([{"id":1,"command":"search_logs","args":{"query":"host = WEB-01"}},
                                        {"id":2,"command":"get_world","args":null}])"));
    EXPECT_EQ(outcomes(), json::array());
}

TEST_F(BridgeScript, ResolvesWithTheReplyDataHostileTextIncluded) {
    const json world = {{"tick", 5},
                        {"message", "</script><script>alert(1)</script> \u2028\u2029 \"quoted\" \\ back"},
                        {"code", "\"); outcomes.push('injected'); (\""}};
    invoke("get_world", "undefined");
    run(reply_script({1, true, world.dump()}));
    EXPECT_EQ(outcomes(), json::array({json::array({"ok", world})}));
}

TEST_F(BridgeScript, RejectsWithThePlainFailureText) {
    invoke("act", "{ action: { type: 'isolate', host: 'NOPE' } }");
    run(reply_script({1, false, "Unknown host"}));
    invoke("get_world", "undefined");
    run(reply_script({2, true, "not json"}));
    EXPECT_EQ(outcomes(), json::parse(R"([["failed","Unknown host"],
                                          ["failed","The shell sent a reply that is not JSON"]])"));
}

TEST_F(BridgeScript, SettlesEachCallOnceAndIgnoresStrayReplies) {
    invoke("get_world", "undefined");
    run(reply_script({99, true, "1"}));
    run(reply_script({1, true, "2"}));
    run(reply_script({1, false, "late duplicate"}));
    EXPECT_EQ(outcomes(), json::parse(R"([["ok",2]])"));
}

TEST_F(BridgeScript, RefusesArgumentsThatAreNotData) {
    invoke("act", "(() => { const a = {}; a.self = a; return a; })()");
    EXPECT_EQ(posted(), json::array());
    const json result = outcomes();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0][0], "failed");
    EXPECT_TRUE(result[0][1].get<std::string>().starts_with("Command arguments cannot be sent: "));
}

TEST_F(BridgeScript, CannotBeReplacedByThePage) {
    run("try { window.vantorr = null; } catch (e) {} try { window.__vantorrSettle = null; } catch (e) {}");
    EXPECT_EQ(run("typeof window.vantorr.invoke + ' ' + typeof window.__vantorrSettle"), "function function");
}

}  // namespace
}  // namespace vantorr::app
