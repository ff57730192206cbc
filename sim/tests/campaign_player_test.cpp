// Campaigns driven by a player: one queued operation at a time.
#include <gtest/gtest.h>

#include <vector>

#include "authority.hpp"
#include "campaign_fixtures.hpp"

namespace vantorr {
namespace {

TEST(PlayerCampaign, RunsOnlyItsQueuedOperationAfterTheWait) {
    World world = with_campaign("brute_force");
    world.campaign->controller = CampaignController{CampaignController::Kind::Player, "mallory"};
    const Principal mallory{"mallory"};
    // Queues through apply as mallory. An ASSERT inside the lambda returns only from the lambda,
    // but it still fails the test.
    const auto queue = [&](AttackOperation operation) {
        const Decision decision{world.identity.network_id, Decision::Attack{world.campaign->id, operation}};
        const Status status = apply(world, mallory, decision);
        ASSERT_TRUE(status.ok()) << status;
    };

    for (int i = 0; i < 50; ++i) tick(world);
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance) << "nothing queued, nothing done";
    // The count equals routine traffic alone. Any attacker event would mean the campaign acted
    // without a queued operation.
    EXPECT_EQ(world.next_event, 2u + 8u) << "only routine traffic was written";

    queue(AttackOperation::EnumeratePublicService);  // at tick 50: the 8-second wait restarts
    for (int i = 0; i < 7; ++i) tick(world);
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance);
    tick(world);  // 58
    EXPECT_EQ(world.campaign->stage, AttackStage::InitialAccess);
    EXPECT_FALSE(world.campaign->pending_operation.has_value());
    EXPECT_EQ(world.campaign->stage_since, 58u);

    for (int i = 0; i < 30; ++i) tick(world);  // 88: no guessing without an operation
    EXPECT_EQ(world.campaign->stage, AttackStage::InitialAccess);
    queue(AttackOperation::AttemptInitialAccess);
    std::vector<u64> failures;
    // Ticks until InitialAccess ends, collecting the tick of each failed login.
    for (int i = 0; i < 100 && world.campaign && world.campaign->stage == AttackStage::InitialAccess; ++i) {
        tick(world);
        for (const auto& event : attacker_events_now(world)) {
            if (event.event == EventKind::AUTH_LOGIN_FAILED) failures.push_back(event.tick);
        }
    }
    // Queued at 88, the failed logins fall two ticks apart from 90 to 104, eight attempts, and the
    // stage advances at 108.
    EXPECT_EQ(failures, (std::vector<u64>{90, 92, 94, 96, 98, 100, 102, 104}));
    EXPECT_EQ(world.tick, 108u);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Execution);

    for (int i = 0; i < 60; ++i) tick(world);
    EXPECT_EQ(world.campaign->stage, AttackStage::Execution) << "each stage waits for its own operation";
}

// The same deny rule contains a default-controlled waiting campaign in the perimeter tests. With
// nothing queued, a player's campaign is not checked and survives twenty ticks.
TEST(PlayerCampaign, WithNothingQueuedTheClockDoesNotCheckThePerimeter) {
    World world = with_campaign("brute_force");
    world.campaign->controller = CampaignController{CampaignController::Kind::Player, "mallory"};
    block(world, world.campaign->source_ip, "*", "*");
    for (int i = 0; i < 20; ++i) tick(world);
    ASSERT_TRUE(world.campaign.has_value());
    EXPECT_EQ(world.campaign->stage, AttackStage::Reconnaissance);
}

}  // namespace
}  // namespace vantorr
