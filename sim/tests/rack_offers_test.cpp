/*
 * Checks `rack_offers`, which lists the catalogue services the player may buy and whether
 * segmentation is offered. Each answer is held both against a table of edge cases and against
 * running the real buy and segment actions on world copies. Every case runs under both rule sets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "action_fixtures.hpp"
#include "catalog.hpp"
#include "money.hpp"
#include "rack_offers.hpp"
#include "run_settings.hpp"

namespace vantorr {
namespace {

using Kinds = std::vector<std::string>;

// Whole dollars in the unit of `World::cash`; `dollars(150) - 1` is one unit below the database's
// price.
constexpr i64 dollars(i64 whole) { return whole * kMicrosPerDollar; }

// Each offer is held against what the action itself does on a copy of the
// world, so the two can never drift apart.
void expect_offers_match_the_actions(const World& world, const std::string& name) {
    // Every catalogue service is tried, so both a missing and a wrongly listed offer are caught; a
    // fresh copy per attempt keeps purchases from affecting each other.
    const RackOffers offers = rack_offers(world);
    for (const auto& service : catalog().services) {
        World copy = world;
        const bool accepted = static_cast<bool>(act(copy, Action{Action::Type::Buy, service.kind}));
        const bool listed = std::find(offers.buy.begin(), offers.buy.end(), service.kind) != offers.buy.end();
        EXPECT_EQ(listed, accepted) << name << ": buy " << service.kind;
    }
    World copy = world;
    EXPECT_EQ(offers.segment, static_cast<bool>(act(copy, Action{Action::Type::Segment, {}}))) << name << ": segment";
}

// The shop's prices (web $90, database $150, storage $120) and the
// segmentation fee ($40) at the edges where the core's answer turns, in
// both rule sets: escalation's recovery on credit does not reach purchases.
TEST(RackOffers, OfferWhatTheCoreAcceptsAtEachEdge) {
    // Cases run after cash is reset to $160, enough for every service and the fee. A full rack
    // offers no purchases but still offers segmentation; with one slot left, all three are offered
    // again.
    const struct {
        const char* name;
        Prepare prepare;
        Kinds buy;
        bool segment;
    } cases[] = {
        {"starting cash", [](World&) {}, {"web", "database", "storage"}, true},
        {"cash exactly the database's price", [](World& w) { w.cash = dollars(150); }, {"web", "database", "storage"}, true},
        {"a millionth short of the database's price", [](World& w) { w.cash = dollars(150) - 1; }, {"web", "storage"}, true},
        {"cash exactly the web server's price", [](World& w) { w.cash = dollars(90); }, {"web"}, true},
        {"a millionth short of the web server's price", [](World& w) { w.cash = dollars(90) - 1; }, {}, true},
        {"cash exactly the segmentation fee", [](World& w) { w.cash = dollars(kSegmentFee); }, {}, true},
        {"a millionth short of the segmentation fee", [](World& w) { w.cash = dollars(kSegmentFee) - 1; }, {}, false},
        {"in debt", [](World& w) { w.cash = -dollars(183); }, {}, false},
        {"full rack", [](World& w) { fill_rack(w); }, {}, true},
        {"one slot left", [](World& w) { while (w.servers.size() + 1 < kRackCapacity) add_server(w, "storage"); },
         {"web", "database", "storage"}, true},
        {"already segmented", [](World& w) { w.network.segmented = true; }, {"web", "database", "storage"}, false},
    };
    const struct {
        const char* name;
        World world;
    } rule_sets[] = {
        {"classic", starting_world()},
        {"escalation", new_run_world(RunSettings{RuleSet::escalation, Pace::standard, kDefaultRunSeed}).value()},
    };
    for (const auto& rules : rule_sets) {
        for (const auto& c : cases) {
            const std::string name = std::string(rules.name) + ", " + c.name;
            // Each case copies the rule set's world, so preparation never carries over between
            // cases.
            World world = rules.world;
            world.cash = dollars(160);
            c.prepare(world);
            const RackOffers offers = rack_offers(world);
            EXPECT_EQ(offers.buy, c.buy) << name << " (in catalogue order)";
            EXPECT_EQ(offers.segment, c.segment) << name;
            expect_offers_match_the_actions(world, name);
        }
    }
}

}  // namespace
}  // namespace vantorr
