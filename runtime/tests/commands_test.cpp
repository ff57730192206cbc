/*
 * Tests the basic console commands get_world, act and search_logs against a started runtime,
 * checking both the replies and what reaches the save. The Commands fixture records every save
 * made after setup, so a test can assert that looking or a refused call writes nothing and that an
 * accepted action is written before its view comes back. Two more tests start runtimes on saves
 * whose world is hosted or owned by someone else and check the refusals that the mode and the
 * identity give.
 */
#include <gtest/gtest.h>

#include "clock.hpp"
#include "manual_time.hpp"
#include "runtime_test_support.hpp"
#include "save_file.hpp"
#include "temp_directory.hpp"
#include "view.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

using nlohmann::json;
using testing::act_arguments;
using testing::must_reply;

class Commands : public testing::StartedRuntime {
protected:
    // Save recording begins only after the base setup has started the runtime, so the recorded
    // list holds just what the test causes; a fatal failure in the base setup skips it.
    void SetUp() override {
        StartedRuntime::SetUp();
        if (HasFatalFailure()) return;
        save->record_saves();
    }

    // Each call steps a fresh Clock on a ManualTime, whose sleeps return at once, so count cycles
    // run without real waiting.
    void run_cycles(int count) {
        auto time = std::make_shared<testing::ManualTime>();
        Clock clock(runtime, time);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(clock.step());
    }

};

TEST_F(Commands, GetWorldIsTheLocalOperatorsViewOfTheWorldsOwnNetwork) {
    auto reply = runtime->command("get_world", json::object());
    ASSERT_TRUE(reply) << reply.error();
    // The expected reply is built apart from the runtime: the defender view of the starting world
    // for the local operator on the network named local-network.
    auto expected = defender_view(starting_world(), local_operator(), "local-network");
    ASSERT_TRUE(expected) << expected.error();
    EXPECT_EQ(reply.value(), view_to_json(expected.value()));
    EXPECT_TRUE(save->saves().empty()) << "looking changes nothing";
}

TEST_F(Commands, AnAcceptedActionIsSavedBeforeItIsShown) {
    json view = must_reply(*runtime, "act", act_arguments({{"type", "pause"}}));
    EXPECT_EQ(view["paused"], true);
    // Exactly one save is recorded, and the stored snapshot's paused field already reads 1 by the
    // time act has replied.
    EXPECT_EQ(save->saves(), std::vector<long long>{0});
    EXPECT_EQ(save->integers("SELECT json_extract(state_json, '$.paused') FROM world_snapshot"),
              std::vector<long long>{1});
    EXPECT_EQ(must_reply(*runtime, "get_world"), view);

    // Pausing again resumes: the flag is flipped, not set.
    EXPECT_EQ(must_reply(*runtime, "act", act_arguments({{"type", "pause"}}))["paused"], false);
}

TEST_F(Commands, ARefusedOrMalformedCallChangesNothing) {
    struct Case {
        const char* why;
        std::string name;
        json arguments;
        std::string expected;
    };
    const Case cases[] = {
        {"refused by the action", "act", act_arguments({{"type", "isolate"}, {"host", "WEB-09"}}), "Unknown host"},
        {"missing action", "act", json::object(), "Missing argument \"action\""},
        {"unknown command", "delete_world", json::object(), "Unknown command: \"delete_world\""},
        {"query not a string", "search_logs", json{{"query", json::array()}}, "Argument \"query\" must be a string"},
    };
    // Every case is compared against the view taken before the loop, so a partial change by any
    // one case shows at once; no save may be recorded by the end.
    const json before = must_reply(*runtime, "get_world");
    for (const auto& c : cases) {
        auto reply = runtime->command(c.name, c.arguments);
        ASSERT_FALSE(reply) << c.why;
        EXPECT_EQ(reply.error(), c.expected) << c.why;
        EXPECT_EQ(must_reply(*runtime, "get_world"), before) << c.why;
    }
    EXPECT_TRUE(save->saves().empty());
}

TEST_F(Commands, SearchLogsAnswersWithTheMatchingEvents) {
    run_cycles(12);  // routine traffic writes HTTP_REQUEST events on WEB-01 every 6 ticks
    json found = must_reply(*runtime, "search_logs", {{"query", "host = WEB-01"}});
    ASSERT_TRUE(found.is_array());
    ASSERT_FALSE(found.empty());
    for (const auto& event : found) EXPECT_EQ(event["host"], "WEB-01") << event.dump();

    // An empty query matches every event and returns them in the same order as the events array of
    // the world view.
    json all = must_reply(*runtime, "search_logs", {{"query", ""}});
    EXPECT_EQ(all, must_reply(*runtime, "get_world")["events"]) << "an empty query finds the whole log, in order";

    // An unknown field is refused with a text listing the fields a query accepts.
    auto refused = runtime->command("search_logs", {{"query", "colour = red"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Unknown field 'colour'. Use event, source_ip, host, or user.");
}

TEST(CommandsOnAHostedWorld, PauseIsRefusedForTheMode) {
    test_support::TempDirectory temp;
    World hosted = starting_world();
    // Only the mode differs from the starting world, so the refusal comes from the mode rule for
    // pause.
    hosted.identity.mode = WorldMode::Hosted;
    testing::write_save(temp.path(), hosted);
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);

    auto reply = runtime->command("act", act_arguments({{"type", "pause"}}));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "Pause and practice commands are local-training only");
}

TEST(CommandsOnAForeignWorld, EveryViewIsRefusedByTheIdentityGate) {
    test_support::TempDirectory temp;
    World foreign = starting_world();
    // Changing only the owner makes every command here, even the read-only get_world, refuse with
    // the same text.
    foreign.identity.owner = "someone-else";
    testing::write_save(temp.path(), foreign);
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);

    const std::pair<const char*, json> calls[] = {
        {"get_world", json::object()},
        {"act", act_arguments({{"type", "segment"}})},
        {"search_logs", {{"query", ""}}},
    };
    for (const auto& [name, arguments] : calls) {
        auto reply = runtime->command(name, arguments);
        ASSERT_FALSE(reply) << name;
        EXPECT_EQ(reply.error(), "Network or campaign unavailable") << name;
    }
}

}  // namespace
}  // namespace vantorr
