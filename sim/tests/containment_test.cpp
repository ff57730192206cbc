// The one containment rule as both its callers ask it: the clock step and the
// review after an operator's action. Each row pins both verdicts, and then
// checks that each caller acts on its own verdict.
#include <gtest/gtest.h>

#include <string>

#include "action_fixtures.hpp"
#include "containment.hpp"
#include "enum_names.hpp"
#include "tick.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;
using enum Containment;

// A brute-force campaign against WEB-01 started at tick 80 that has gained
// nothing yet; the world stands at tick 85, still before the first step.
World campaign_without_foothold() {
    World world = starting_world();
    world.tick = 80;
    start_practice(world);
    world.tick = 85;
    return world;
}

void block_attacker(World& world) { world.network.rules.push_back({world.campaign->source_ip, "*", "*", "deny"}); }

TEST(Containment, BothCallersShareOneRuleAndDifferOnlyWhereTheySay) {
    struct Row {
        const char* why;
        bool foothold;  // start from campaign_with_foothold(false), a session on WEB-01
        Prepare setup;
        Containment clock_step;
        Containment action_review;
    };
    const auto nothing = [](World&) {};
    const auto disable_user = [](World& w) { w.user.enabled = false; };
    const auto isolate = [](World& w) { server(w, "WEB-01").isolated = true; };
    const auto patch = [](World& w) { start_patch(w, "WEB-01"); };
    const Row rows[] = {
        {"no foothold, perimeter open", false, nothing, Holds, Holds},
        {"no foothold, perimeter closed: the clock leaves it to the step's own check", false, block_attacker,
         Holds, Contained},
        {"no foothold, target isolated", false, isolate, Holds, Contained},
        {"a live foothold on an online host", true, nothing, Holds, Holds},
        {"a live foothold on an online host, perimeter closed: the perimeter no longer matters", true,
         block_attacker, Holds, Holds},
        {"the foothold's host isolated", true, isolate, Contained, Contained},
        {"the foothold's host in maintenance, not isolated", true, patch, Paused, Paused},
        {"the foothold's host isolated and in maintenance", true,
         [&](World& w) {
             isolate(w);
             patch(w);
         },
         Contained, Contained},
        {"a dead foothold on an online host", true, disable_user, Contained, Contained},
        {"a dead foothold on a host in maintenance, not isolated: only the review keeps it", true,
         [&](World& w) {
             disable_user(w);
             patch(w);
         },
         Contained, Paused},
        {"a dead foothold on a host isolated and in maintenance", true,
         [&](World& w) {
             disable_user(w);
             isolate(w);
             patch(w);
         },
         Contained, Contained},
        {"a persistent foothold outlives the disabled user", true,
         [&](World& w) {
             disable_user(w);
             w.campaign->current_access[0].persistence = true;
         },
         Holds, Holds},
        {"a foothold on a host that is gone", true, [](World& w) { w.campaign->current_access[0].host = "WEB-09"; },
         Contained, Contained},
        {"hosts were affected but no foothold is left", true, [](World& w) { w.campaign->current_access.clear(); },
         Contained, Contained},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        World world = row.foothold ? campaign_with_foothold(false) : campaign_without_foothold();
        row.setup(world);
        ASSERT_TRUE(world.campaign);
        EXPECT_EQ(check_containment(world, *world.campaign, ContainmentCheck::ClockStep), row.clock_step);
        EXPECT_EQ(check_containment(world, *world.campaign, ContainmentCheck::ActionReview), row.action_review);

        World reviewed = world;
        ASSERT_TRUE(act(reviewed, {Type::RotateCredentials, ""}).ok());
        EXPECT_EQ(reviewed.campaign.has_value(), row.action_review != Contained) << "after an action";

        // A campaign that Holds goes on to its step, which may contain it for
        // other reasons; only the other two verdicts are the clock's own.
        if (row.clock_step == Holds) continue;
        const AttackCampaign before = *world.campaign;
        tick(world);
        if (row.clock_step == Contained) {
            EXPECT_FALSE(world.campaign) << "after a clock step";
            continue;
        }
        ASSERT_TRUE(world.campaign) << "after a clock step";
        EXPECT_EQ(world.campaign->stage, before.stage) << "paused: no step";
        EXPECT_EQ(world.campaign->stage_since, before.stage_since) << "paused: the wait does not restart";
    }
}

TEST(Containment, ThePerimeterServiceFollowsTheAttackKind) {
    struct Row {
        CampaignKind kind;
        const char* service;
    };
    const Row rows[] = {{CampaignKind::BruteForce, "ssh"},
                        {CampaignKind::StolenCredential, "ssh"},
                        {CampaignKind::WebCompromise, "https"}};
    for (const auto& row : rows) {
        AttackCampaign campaign;
        campaign.kind = row.kind;
        EXPECT_EQ(perimeter_service(campaign), row.service) << enum_name(row.kind);
    }
}

}  // namespace
}  // namespace vantorr
