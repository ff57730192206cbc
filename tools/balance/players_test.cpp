/*
 * Checks that the scripted players answer only what the defender console shows. Each test builds a
 * world through the core, renders it with defender_view and calls a player's policy, or runs it
 * through act_on_view or run_player. One test compares worlds that differ only in fields the view
 * hides. Another follows a host through isolate, restore and resume. Two whole-hour classic runs
 * pin the fixed opening and the idle baseline.
 */
#include "players.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "authority.hpp"
#include "balance_run.hpp"
#include "console_reading.hpp"
#include "detection.hpp"
#include "escalation.hpp"
#include "event_log.hpp"
#include "rack.hpp"
#include "tick.hpp"

namespace vantorr::balance {
namespace {

// Throws rather than returning a default, so a misspelled player name fails the test instead of
// testing nothing.
const Player& player_named(std::string_view name) {
    for (const auto& player : players()) {
        if (player.name == name) return player;
    }
    throw std::runtime_error("no player " + std::string(name));
}

WorldView view_of(const World& world) {
    auto view = defender_view(world, local_operator(), world.identity.network_id);
    EXPECT_TRUE(view.ok());
    return view.value();
}

std::vector<Action> actions_of(const std::vector<Wish>& wishes) {
    std::vector<Action> actions;
    for (const auto& wish : wishes) actions.push_back(wish.action);
    return actions;
}

// The argument defaults to empty, so a call without one matches only wishes with no argument, such
// as a rotation.
bool wants(const std::vector<Wish>& wishes, Action::Type type, std::string_view argument = "") {
    return std::any_of(wishes.begin(), wishes.end(), [&](const Wish& wish) {
        return wish.action.type == type && wish.action.argument == argument;
    });
}

// An escalation world half a minute in, with a database deployed and no
// campaign yet.
World busy_world() {
    auto started = new_run_world(RunSettings{RuleSet::escalation, Pace::standard, 7});
    EXPECT_TRUE(started.ok());
    World world = std::move(started).value();
    add_server(world, "database");
    world.servers.back().deployed = true;
    // Thirty ticks puts the world past the 15-second opening, which AnswerWhatTheConsoleShows
    // relies on when the fixed opening stays silent.
    for (int i = 0; i < 30; ++i) tick(world);
    return world;
}

// The log that showed the intruder scrolls on while a glancing player looks
// away: its Resume is then refused by the recovery check, and the player
// restores the host as the refusal says instead of leaving it cut off.
TEST(Players, RestoreAnIsolatedHostWhoseResumeTheRecoveryCheckRefuses) {
    World world = busy_world();
    Server& web = world.servers.front();
    // The foothold is set directly with no log event, so the view shows no intruder even though
    // the host is isolated.
    web.isolated = true;
    web.patched = true;
    world.footholds.push_back(Access{web.id, "service", false, true});
    ASSERT_TRUE(hosts_with_intruder(view_of(world)).empty());

    // A zero reaction makes every wish due at the first look, so one call to act_on_view is enough
    // to act.
    Reflexes reflexes(ReactionTime{0, 0}, 1);
    RunRecord record;
    EXPECT_TRUE(act_on_view(player_named("glancer"), world, reflexes, record));
    // The refused Resume must have turned into a restore, seen as the server's maintenance kind.
    EXPECT_EQ(world.servers.front().maintenance_kind, std::optional<std::string>("restore"));
}

TEST(Players, DecideTheSameOnWorldsThatDifferOnlyInWhatTheViewHides) {
    const World seen = busy_world();
    // The copy is changed only in hidden fields: seed, attack timing, attackers, the escalation
    // state, footholds and the campaign.
    World hidden = seen;
    hidden.seed ^= 0xDEADBEEF;
    hidden.next_attack_tick += 500;
    hidden.attackers.clear();
    ASSERT_TRUE(hidden.escalation.has_value());
    hidden.escalation->generator ^= 0xBADC0FFEE;
    hidden.escalation->next_threat_tick = hidden.tick + 1;  // when the next threat comes is never shown
    hidden.footholds.push_back(Access{"DB-01", "service", true, true});
    AttackCampaign campaign;
    campaign.id = 99;
    campaign.target = "WEB-01";
    campaign.stage = AttackStage::Collection;
    campaign.affected_hosts = {"WEB-01", "DB-01"};
    hidden.campaign = campaign;
    // Comparing the JSON guards the fixture itself: if a change leaked into the view, the policy
    // comparison below would prove nothing.
    ASSERT_EQ(view_to_json(view_of(seen)), view_to_json(view_of(hidden))) << "the fixture changed a shown part";

    for (const auto& player : players()) {
        EXPECT_EQ(actions_of(player.policy(view_of(seen))), actions_of(player.policy(view_of(hidden)))) << player.name;
    }
}

TEST(Players, AnswerWhatTheConsoleShows) {
    World world = busy_world();
    // The weak credential is cleared, so any rotation wish can only come from the exposure alert.
    world.user.credential.weak = false;
    world.alerts.push_back(Alert{500, world.tick, "IDENTITY", "", std::string(kExposureAlertTitle), "", "warning", false});
    world.alerts.push_back(
        Alert{501, world.tick, "WEB-01", "192.0.2.41", std::string(kAuthAnomalyAlertTitle), "", "warning", false});
    // This log event is what puts an intruder on DB-01 in the view; WEB-01 gets only an anomaly
    // alert.
    emit(world, EventKind::PROCESS_STARTED, "DB-01", "192.0.2.41", "", "deploy", "Unexpected child process");
    const auto wishes = player_named("attentive").policy(view_of(world));
    EXPECT_TRUE(wants(wishes, Action::Type::RotateCredentials));
    EXPECT_TRUE(wants(wishes, Action::Type::BlockSource, "192.0.2.41"));
    EXPECT_TRUE(wants(wishes, Action::Type::Isolate, "DB-01"));
    // An anomaly alert alone earns a block of its source, not an isolation.
    EXPECT_FALSE(wants(wishes, Action::Type::Isolate, "WEB-01"));
    // The opening is over by now: the scripted player ignores it all.
    EXPECT_TRUE(player_named("fixed opening").policy(view_of(world)).empty());
}

TEST(Players, AttentiveRestoresAnIntrudedHostAndReconnectsItOnlyOnceItIsClean) {
    World world = busy_world();
    emit(world, EventKind::DATA_TRANSFER, "DB-01", "DB-01", "203.0.113.50", "deploy", "24 MB outbound");
    const Decision isolate{world.identity.network_id, Decision::Defend{Action{Action::Type::Isolate, "DB-01"}}};
    ASSERT_TRUE(apply(world, local_operator(), isolate));
    const Player& attentive = player_named("attentive");
    // While the log still shows the intruder, the isolated host is restored and not reconnected.
    EXPECT_TRUE(wants(attentive.policy(view_of(world)), Action::Type::Restore, "DB-01"));
    EXPECT_FALSE(wants(attentive.policy(view_of(world)), Action::Type::Resume, "DB-01"));

    // After the restore event the host counts as clean, so restore gives way to resume.
    emit(world, EventKind::BACKUP_RESTORED, "DB-01", "127.0.0.1", "", "operator", "Clean backup restored.");
    EXPECT_FALSE(wants(attentive.policy(view_of(world)), Action::Type::Restore, "DB-01"));
    EXPECT_TRUE(wants(attentive.policy(view_of(world)), Action::Type::Resume, "DB-01"));
}

TEST(Players, TheFixedOpeningKeepsClassicRulesSafeForAnHour) {
    // The opening a guide teaches shuts every classic way in: the brute force
    // and the stolen credential need the account, the web path an unpatched
    // server.
    for (u64 seed = 1; seed <= 3; ++seed) {
        const auto run = run_player(player_named("fixed opening"), RunSettings{RuleSet::classic, Pace::standard, seed}, 3600);
        ASSERT_TRUE(run.ok());
        // Campaigns keep starting, more than 3 in the hour, but none gets first access.
        EXPECT_GT(run.value().campaigns, 3u) << "seed " << seed;
        EXPECT_FALSE(run.value().first_access.has_value()) << "seed " << seed;
        // Exactly three costly decisions: rotate, patch and disable, then nothing more.
        EXPECT_EQ(run.value().costly_decisions, 3u) << "rotate, patch and disable, then nothing";
    }
}

TEST(Players, AnIdlePlayerIsBreachedAndLosesDataUnderClassicRules) {
    const auto run = run_player(player_named("idle"), RunSettings{RuleSet::classic, Pace::standard, 5}, 3600);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(run.value().first_access.has_value());
    EXPECT_GT(run.value().data_lost_mb, 0u);
    // Doing nothing costs nothing, which sets the baseline for the costly-decision count.
    EXPECT_EQ(run.value().costly_decisions, 0u);
}

}  // namespace
}  // namespace vantorr::balance
