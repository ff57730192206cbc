/*
 * Checks that a failure while the runtime's lock is held poisons the runtime, whether a command
 * throws out of memory inside `with_lock_held` or the time source fails during a clock step. Each
 * way runs on a fresh runtime in its own temporary directory. Afterwards every listed command must
 * reply with the poisoned-lock text, and neither the clock nor `clock_cycle` may advance the tick.
 * The exit save must then fail with that same text behind its own prefix.
 */
#include <gtest/gtest.h>

#include <new>

#include "clock.hpp"
#include "manual_time.hpp"
#include "runtime_test_support.hpp"
#include "temp_directory.hpp"

namespace vantorr {
namespace {

using nlohmann::json;

// Each way a holder of the lock can fail inside; the result must be the same.
struct Failing {
    const char* why;
    // Returns the Status of the failing step, which carries `own_text` as its error when
    // `own_text` is not empty.
    std::function<Status(Runtime&, testing::ManualTime&, Clock&)> fail_inside;
    std::string own_text;
};

TEST(Poisoning, AFailureInsideTheLockStopsEverythingButTheProcess) {
    const Failing ways[] = {
        {"a command runs out of memory",
         [](Runtime& runtime, testing::ManualTime&, Clock&) {
             return runtime.with_lock_held([] { throw std::bad_alloc(); });
         },
         "Internal failure: std::bad_alloc"},
        {"the time source fails during a clock cycle",
         [](Runtime&, testing::ManualTime& time, Clock& clock) -> Status {
             time.fail_next_now();
             // A step that returns true carried on despite the failing time source, so the lambda
             // turns that into a failure.
             if (clock.step()) return fail("the clock went on");
             return {};
         },
         ""},
    };
    for (const auto& way : ways) {
        test_support::TempDirectory temp;
        auto runtime = testing::must_start(temp.path());
        ASSERT_TRUE(runtime);
        auto time = std::make_shared<testing::ManualTime>();
        Clock clock(runtime, time);

        Status failed = way.fail_inside(*runtime, *time, clock);
        // An empty `own_text` selects the clock case, whose Status must be a success.
        if (!way.own_text.empty()) {
            ASSERT_FALSE(failed) << way.why;
            EXPECT_EQ(failed.error(), way.own_text) << way.why;
        } else {
            EXPECT_TRUE(failed) << way.why << ": " << failed.error();
        }

        const std::pair<const char*, json> calls[] = {
            {"get_world", json::object()},
            {"act", testing::act_arguments({{"type", "pause"}})},
            {"search_logs", {{"query", ""}}},
        };
        for (const auto& [name, arguments] : calls) {
            auto reply = runtime->command(name, arguments);
            ASSERT_FALSE(reply) << way.why << ", " << name;
            EXPECT_EQ(reply.error(), "poisoned lock: another task failed inside") << way.why << ", " << name;
        }
        const u64 stopped_at = runtime->current_tick();
        EXPECT_FALSE(clock.step()) << way.why << ": the clock ends";
        EXPECT_FALSE(runtime->clock_cycle()) << way.why;
        EXPECT_EQ(runtime->current_tick(), stopped_at) << way.why << ": the world stops advancing";

        Status exit = runtime->exit_save();
        ASSERT_FALSE(exit) << way.why;
        EXPECT_EQ(exit.error(), "Save on exit failed: poisoned lock: another task failed inside") << way.why;
    }
}

}  // namespace
}  // namespace vantorr
