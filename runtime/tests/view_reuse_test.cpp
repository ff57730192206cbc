// The runtime keeps the text of what has not changed between views; its
// answers must still be, byte for byte, a fresh view of the world it holds.

#include <gtest/gtest.h>

#include "clock.hpp"
#include "full_size_world.hpp"
#include "manual_time.hpp"
#include "runtime_test_support.hpp"
#include "store.hpp"
#include "temp_directory.hpp"
#include "view.hpp"

namespace vantorr {
namespace {

using testing::act_arguments;

// The world the runtime holds, read back through a second connection after an
// exit save (which writes it as it is and changes nothing).
World held_world(Runtime& runtime, const std::filesystem::path& directory) {
    if (auto saved = runtime.exit_save(); !saved) throw std::runtime_error(saved.error());
    auto store = Store::open((directory / kSaveFileName).string());
    if (!store) throw std::runtime_error(store.error());
    auto world = store.value().load();
    if (!world) throw std::runtime_error(world.error());
    return std::move(world).value();
}

std::string fresh_view_json(const World& world) {
    auto view = defender_view(world, local_operator(), world.identity.network_id);
    if (!view) throw std::runtime_error(view.error());
    return view_to_json(view.value());
}

// A full-size world whose campaign is about to complete: in the session below
// it is reported, then contained (reported again under the same id), while
// the full log rolls over with every new event.
TEST(ViewReuse, GetWorldAndActAnswerTheFreshViewThroughASession) {
    test_support::TempDirectory temp;
    World start = test_support::full_size_world();
    start.campaign->stage = AttackStage::Exfiltration;
    start.campaign->stage_since = start.tick;
    const std::string target = start.campaign->target;
    testing::write_save(temp.path(), start);
    auto runtime = testing::must_start(temp.path());
    ASSERT_TRUE(runtime);
    Clock clock(runtime, std::make_shared<testing::ManualTime>());

    const auto expect_fresh = [&](const Result<std::string>& reply, const char* what) {
        ASSERT_TRUE(reply) << what << ": " << reply.error();
        EXPECT_EQ(reply.value(), fresh_view_json(held_world(*runtime, temp.path()))) << what;
    };
    for (int second = 0; second < 40; ++second) {
        ASSERT_TRUE(clock.step());
        expect_fresh(runtime->command("get_world", nlohmann::json::object()), "get_world");
        if (second == 30) {
            expect_fresh(runtime->command("act", act_arguments({{"type", "isolate"}, {"host", target}})),
                         "act: isolate the foothold host");
        }
    }
    const World end = held_world(*runtime, temp.path());
    ASSERT_GE(end.reports.size(), 2u);
    EXPECT_EQ(end.reports.back().outcome, "Contained") << "the session went through a containment";
}

}  // namespace
}  // namespace vantorr
