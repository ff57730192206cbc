// The invariants a world from outside must hold, the room its counters and
// balances keep, and money that saturates instead of overflowing.

#include "world_check.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "accept_world.hpp"
#include "actions.hpp"
#include "full_size_world.hpp"
#include "json_read.hpp"
#include "json_write.hpp"
#include "money.hpp"
#include "tick.hpp"
#include "rack.hpp"
#include "run_code.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// Turns the check result into one comparable string: "(accepted)" when the world passes, otherwise
// the check's own error text. Failing expectations then print the reason, and the table below can
// compare whole messages with a single EXPECT_EQ.
std::string check_text(const World& world) {
    const auto checked = check_world(world);
    return checked ? std::string("(accepted)") : checked.error();
}

// The worlds the game builds itself must pass, both fresh and after play; a failure on the played
// world prints the check's error text so the broken invariant is named.
TEST(WorldCheck, TheGamesOwnWorldsPass) {
    EXPECT_TRUE(check_world(starting_world()));
    EXPECT_TRUE(check_world(test_support::full_size_world()));
    World played = test_support::full_size_world();
    // Two thousand ticks run campaigns, fill logs and move money, so the check sees a world in the
    // state the game actually produces.
    for (int i = 0; i < 2'000; ++i) tick(played);
    EXPECT_TRUE(check_world(played)) << check_text(played);
}

// Table-driven: each row starts from a fresh full-size world, makes one edit that breaks exactly
// one invariant, and expects the exact error text, including the path to the offending field such
// as reports[3].timeline or events[7].message.
TEST(WorldCheck, EveryBrokenInvariantIsNamedWithWhereItIs) {
    using Edit = std::function<void(World&)>;
    // One byte over kMaxTextBytes; the expected messages give that bound as 1024, so this string
    // is 1025 bytes.
    const std::string long_text(kMaxTextBytes + 1, 'x');
    const struct {
        const char* why;
        Edit edit;
        std::string text;
    } cases[] = {
        {"a ninth server", [](World& w) { add_server(w, "web"); },
         "servers has 9 entries; the game keeps at most 8"},
        {"an event log past its bound",
         [](World& w) {
             for (int i = 0; i < 5; ++i) {
                 // Each copy of the last event gets a fresh id from next_event, so ids stay
                 // increasing and below next_event and only the count (600 + 5 = 605) is broken.
                 w.events.push_back(w.events.back());
                 w.events.back().id = w.next_event++;
             }
         },
         "events has 605 entries; the game keeps at most 600"},
        {"a 61st alert", [](World& w) { w.alerts.push_back(w.alerts.back()); },
         "alerts has 61 entries; the game keeps at most 60"},
        {"a 21st report", [](World& w) { w.reports.push_back(w.reports.back()); },
         "reports has 21 entries; the game keeps at most 20"},
        {"a 257th operator action",
         [](World& w) {
             // Fills the list to one past its bound with identical entries, so the length is the
             // only thing wrong.
             w.operator_actions.assign(kMaxOperatorActions + 1, OperatorAction{ResponseKind::Patch, "WEB-01", 10});
         },
         "operator_actions has 257 entries; the game keeps at most 256"},
        {"a long campaign timeline", [](World& w) { w.campaign->timeline.push_back(w.campaign->timeline.back()); },
         "campaign.timeline has 257 entries; the game keeps at most 256"},
        {"a long report timeline", [](World& w) { w.reports[3].timeline.push_back(w.reports[3].timeline.back()); },
         "reports[3].timeline has 257 entries; the game keeps at most 256"},
        {"a 50 MB message", [&](World& w) { w.events[7].message = long_text; },
         "text at events[7].message is 1025 bytes long; at most 1024"},
        {"a long player id", [&](World& w) { w.campaign->controller = {CampaignController::Kind::Player, long_text}; },
         "text at campaign.controller.player_id is 1025 bytes long; at most 1024"},
        {"next_event at the largest integer",
         [](World& w) { w.next_event = std::numeric_limits<u64>::max(); },
         "value at next_event leaves no room to grow: 18446744073709551615, at most 9007199254740991"},
        {"a tick past 2^53", [](World& w) { w.tick = kMaxCounter + 1; },
         "value at tick leaves no room to grow: 9007199254740992, at most 9007199254740991"},
        {"a huge discovered credential",
         [](World& w) { w.campaign->discovered_credentials = {1, std::numeric_limits<u64>::max()}; },
         "value at campaign.discovered_credentials[1] leaves no room to grow: 18446744073709551615, at most "
         "9007199254740991"},
        {"cash at the 64-bit maximum", [](World& w) { w.cash = std::numeric_limits<i64>::max(); },
         "amount at cash is out of range: 9223372036854775807, at most \xC2\xB1" "9007199254740991"},
        {"lost revenue at the 64-bit minimum",
         [](World& w) { w.servers[2].lost_revenue = std::numeric_limits<i64>::min(); },
         "amount at servers[2].lost_revenue is out of range: -9223372036854775808, at most \xC2\xB1"
         "9007199254740991"},
        {"a remainder of a whole sixty", [](World& w) { w.money_remainder = 60; },
         "money_remainder 60 is out of range -59 to 59"},
        {"event ids out of order", [](World& w) { std::swap(w.events[10].id, w.events[11].id); },
         "event id " + std::to_string(test_support::full_size_world().events[10].id) +
             " at events[11].id does not follow " + std::to_string(test_support::full_size_world().events[11].id)},
        {"a repeated event id", [](World& w) { w.events[5].id = w.events[4].id; },
         "event id " + std::to_string(test_support::full_size_world().events[4].id) +
             " at events[5].id does not follow " + std::to_string(test_support::full_size_world().events[4].id)},
        {"an event id from the future", [](World& w) { w.next_event = w.events.back().id; },
         "event id " + std::to_string(test_support::full_size_world().events.back().id) +
             " at events[599].id is not below next_event " +
             std::to_string(test_support::full_size_world().events.back().id)},
        {"two servers with one id", [](World& w) { w.servers[4].id = "WEB-01"; },
         "duplicate server id `WEB-01` at servers[4].id"},
        {"an unknown server kind", [](World& w) { w.servers[0].kind = "mainframe"; },
         "unknown server kind `mainframe` at servers[0].kind"},
        {"a journal entry that is no action",
         [](World& w) {
             // The first entry is an accepted action; the second's type "launch" is unknown, so
             // the error names entries[1] and lists the accepted types from action_type_list.
             w.journal = Journal{encode_run_code(RunSettings{}), std::nullopt,
                                 {{10, "patch", "WEB-01"}, {30, "launch", ""}}};
         },
         "journal.entries[1] is no action: unknown action type \"launch\", expected one of " + action_type_list()},
    };
    // Each row edits its own copy, so one row's edit never leaks into another row's expected text.
    // The ids in the ordering rows are read from a separate fresh full-size world, so these rows
    // need full_size_world to build the same world on every call.
    for (const auto& row : cases) {
        World world = test_support::full_size_world();
        row.edit(world);
        EXPECT_EQ(check_text(world), row.text) << row.why;
    }
}

// The generator state is a full u64 and is not held to the counter bound the check applies to tick
// and next_event, so the largest u64 seed is accepted.
TEST(WorldCheck, TheGeneratorStateMayUseAllSixtyFourBits) {
    World world = starting_world();
    world.seed = std::numeric_limits<u64>::max();
    EXPECT_TRUE(check_world(world)) << check_text(world);
}

// A 900-byte kind ending in a newline is quoted as its first 40 bytes and then "…": the cut falls
// at kMaxExcerptBytes, before the newline could reach the line.
TEST(WorldCheck, QuotedValuesAreShortValidUtf8) {
    World world = starting_world();
    world.servers[0].kind = std::string(900, 'k') + "\n";
    const auto text = check_text(world);
    EXPECT_EQ(text, "unknown server kind `" + std::string(40, 'k') + "\xE2\x80\xA6` at servers[0].kind");
}

// Reading a world from JSON runs the same check, so a remainder of -75 in the parsed document is
// refused with the check's own message.
TEST(WorldCheck, TheWorldReaderRefusesWhatTheCheckRefuses) {
    auto document = nlohmann::json::parse(world_to_json(starting_world()));
    document["money_remainder"] = -75;
    EXPECT_EQ(accept_world(document).error(), "money_remainder -75 is out of range -59 to 59");
}

// Results are clamped to plus or minus kMaxMoney. For example kMax + kMin is -1, inside the range,
// so it passes through unchanged, while kMax - kMin would overflow and saturates to kMaxMoney.
TEST(Money, SumsSaturateAtTheBoundInsteadOfOverflowing) {
    constexpr i64 kMax = std::numeric_limits<i64>::max();
    constexpr i64 kMin = std::numeric_limits<i64>::min();
    const struct {
        // Each row gives the operands and the expected results of both a + b and a - b.
        i64 a, b, sum, difference;
    } cases[] = {
        {1, 2, 3, -1},
        {kMaxMoney, 1, kMaxMoney, kMaxMoney - 1},
        {-kMaxMoney, -1, -kMaxMoney, -kMaxMoney + 1},
        {kMax, kMax, kMaxMoney, 0},
        {kMin, kMin, -kMaxMoney, 0},
        {kMax, kMin, -1, kMaxMoney},
        {kMin, kMax, -1, -kMaxMoney},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(add_money(row.a, row.b), row.sum) << row.a << " + " << row.b;
        EXPECT_EQ(subtract_money(row.a, row.b), row.difference) << row.a << " - " << row.b;
    }
}

// Two worlds at opposite cash bounds tick for 600 seconds; cash and lost revenue must stay pinned
// at the bound and both worlds must still pass the check.
TEST(Money, AWorldAtTheCashBoundTicksWithoutLeavingIt) {
    World rich = starting_world();
    rich.cash = kMaxMoney;
    World poor = starting_world();
    poor.cash = -kMaxMoney;
    poor.servers[0].isolated = true;  // costs run, revenue does not
    // Offline, WEB-01 adds to lost_revenue on every tick, so this field is pushed past its bound
    // as well as the cash.
    poor.servers[0].lost_revenue = kMaxMoney;
    for (int i = 0; i < 600; ++i) {
        tick(rich);
        tick(poor);
    }
    EXPECT_EQ(rich.cash, kMaxMoney);
    EXPECT_EQ(poor.cash, -kMaxMoney);
    EXPECT_EQ(poor.servers[0].lost_revenue, kMaxMoney);
    EXPECT_TRUE(check_world(rich)) << check_text(rich);
    EXPECT_TRUE(check_world(poor)) << check_text(poor);
}

}  // namespace
}  // namespace vantorr
