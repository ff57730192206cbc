#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixtures.hpp"
#include "host_offers.hpp"
#include "money.hpp"
#include "run_settings.hpp"

namespace vantorr {
namespace {

using Names = std::vector<std::string>;

Names offers_on(const World& world, std::string_view host) {
    for (const auto& offer : host_offers(world)) {
        if (offer.host == host) return offer.actions;
    }
    ADD_FAILURE() << "no offer for " << host;
    return {};
}

// Each offer is checked against what the action itself does on a copy of
// the world, so the two can never drift apart.
void expect_offers_match_the_actions(const World& world, std::string_view host, const std::string& name) {
    const Names offered = offers_on(world, host);
    const struct {
        const char* type;
        Action::Type action;
    } host_actions[] = {{"deploy", Action::Type::Deploy},
                        {"isolate", Action::Type::Isolate},
                        {"resume", Action::Type::Resume},
                        {"patch", Action::Type::Patch},
                        {"restore", Action::Type::Restore}};
    for (const auto& a : host_actions) {
        World copy = world;
        const bool accepted = static_cast<bool>(act(copy, Action{a.action, std::string(host)}));
        const bool listed = std::find(offered.begin(), offered.end(), a.type) != offered.end();
        EXPECT_EQ(listed, accepted) << name << ": " << a.type;
    }
}

TEST(HostOffers, ClassicOffersWhatTheConsoleAlwaysAllowed) {
    const i64 restore_cash = kRestoreFee * kMicrosPerDollar;
    const struct {
        const char* name;
        Prepare prepare;
        Names offered;
    } cases[] = {
        {"online, unpatched", [](World&) {}, {"isolate", "resume", "patch"}},
        {"patched", [](World& w) { server(w, "WEB-01").patched = true; }, {"isolate", "resume"}},
        {"isolated, cash exactly the fee",
         [&](World& w) {
             server(w, "WEB-01").isolated = true;
             w.cash = restore_cash;
         },
         {"resume", "patch", "restore"}},
        {"isolated, a millionth short of the fee",
         [&](World& w) {
             server(w, "WEB-01").isolated = true;
             w.cash = restore_cash - 1;
         },
         {"resume", "patch"}},
        {"isolated, restoring",
         [](World& w) {
             server(w, "WEB-01").isolated = true;
             w.tick = 100;
             server(w, "WEB-01").maintenance_until = 110;
             server(w, "WEB-01").maintenance_kind = "restore";
         },
         {}},
        {"patching", [](World& w) { start_patch(w, "WEB-01"); }, {}},
        {"undeployed", [](World& w) { server(w, "WEB-01").deployed = false; }, {"deploy", "isolate", "resume", "patch"}},
    };
    for (const auto& c : cases) {
        World world = starting_world();
        c.prepare(world);
        EXPECT_EQ(offers_on(world, "WEB-01"), c.offered) << c.name;
        // Isolation during maintenance is the one offer the console withholds
        // although the core would isolate.
        if (world.servers.front().maintenance_until <= world.tick) expect_offers_match_the_actions(world, "WEB-01", c.name);
    }
}

// Resume is offered on a host the attacker still holds: its refusal is the
// recovery check that tells the operator to restore first.
TEST(HostOffers, ResumeStaysOfferedSoTheRecoveryCheckCanSpeak) {
    World world = campaign_with_foothold(true);
    server(world, "WEB-01").isolated = true;
    const Names offered = offers_on(world, "WEB-01");
    EXPECT_NE(std::find(offered.begin(), offered.end(), "resume"), offered.end());
    EXPECT_EQ(act(world, Action{Action::Type::Resume, "WEB-01"}).error(),
              "Recovery check failed: restore a clean backup before reconnecting this host.");
}

// Escalation lets recovery run on credit: a console that greyed Restore out
// below the fee left a player with both web servers isolated and no way on.
TEST(HostOffers, EscalationOffersRestoreOnCredit) {
    World world = new_run_world(RunSettings{RuleSet::escalation, Pace::standard, kDefaultRunSeed}).value();
    server(world, "WEB-01").isolated = true;
    world.cash = -183 * kMicrosPerDollar;
    EXPECT_EQ(offers_on(world, "WEB-01"), (Names{"resume", "patch", "restore"}));
    expect_offers_match_the_actions(world, "WEB-01", "on credit");
}

}  // namespace
}  // namespace vantorr
