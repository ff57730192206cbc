// The refusals of the actions: each check's exact text, in order, and no change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action_fixtures.hpp"
#include "json_write.hpp"

namespace vantorr {
namespace {

using Type = Action::Type;

// One refusal case: setup prepares a starting world at tick 30, and text is the exact error the
// action must return.
struct Refusal {
    const char* why;
    Prepare setup;
    Action action;
    std::string text;
};

// Compares the world's full JSON before and after, so a refusal that changed cash, the log,
// counters or anything else world_to_json writes fails the last check.
void expect_refused_without_change(const Refusal& row) {
    SCOPED_TRACE(row.why);
    World world = starting_world();
    world.tick = 30;
    row.setup(world);
    const std::string before = world_to_json(world);
    const Status result = act(world, row.action);
    ASSERT_FALSE(result.ok());
    // An exact match, so wording, punctuation and case all count.
    EXPECT_EQ(result.error(), row.text);
    EXPECT_EQ(world_to_json(world), before) << "a refusal changed the world";
}

// Rows with two faults at once pin down the order of each action's checks: buy looks at the kind,
// then the rack, then cash; block_source validates the address before looking for a rule whose
// first field is that source; resume at the host, maintenance, then footholds; patch at the host,
// maintenance, then the patched flag; restore at the host, maintenance, isolation, the backup,
// then the fee; segment at its flag before cash; practice at a running campaign, the kind, then a
// target.
TEST(ActionRefusals, EveryCheckAnswersItsTextInOrderAndChangesNothing) {
    const auto nothing = [](World&) {};
    // Returns a setup that sets cash in millionths of a dollar, so 149'999'999 is one millionth
    // short of $150.
    const auto cash = [](i64 micros) { return [micros](World& w) { w.cash = micros; }; };
    // Finds WEB-01 by id; in the starting world it is also servers[0], which other setups index
    // directly.
    const auto isolated = [](World& w) { server(w, "WEB-01").isolated = true; };
    const Refusal rows[] = {
        // buy
        {"unknown service kind", nothing, {Type::Buy, "mainframe"}, "Unknown server type"},
        {"kinds are case-sensitive", nothing, {Type::Buy, "Web"}, "Unknown server type"},
        {"the kind is checked before the rack", fill_rack, {Type::Buy, "quantum"}, "Unknown server type"},
        {"a ninth server", fill_rack, {Type::Buy, "web"}, "Rack capacity reached (8 servers)."},
        {"the rack is checked before money",
         [](World& w) {
             // A full rack at zero cash answers with the capacity line, so the rack is checked
             // before the price.
             fill_rack(w);
             w.cash = 0;
         },
         {Type::Buy, "web"}, "Rack capacity reached (8 servers)."},
        {"one millionth short of a database", cash(149'999'999), {Type::Buy, "database"}, "Requires $150"},
        {"storage with negative cash", cash(-5), {Type::Buy, "storage"}, "Requires $120"},
        {"web with no cash", cash(0), {Type::Buy, "web"}, "Requires $90"},
        // deploy
        {"deploy an unknown host", nothing, {Type::Deploy, "WEB-99"}, "Unknown host"},
        {"hosts are case-sensitive", nothing, {Type::Deploy, "web-01"}, "Unknown host"},
        {"deploy twice", nothing, {Type::Deploy, "WEB-01"}, "Service already deployed"},
        // block_source
        {"not an address", nothing, {Type::BlockSource, "localhost"}, "Enter a valid source IPv4 address"},
        {"the address is validated before the rule list",
         [](World& w) { w.network.rules.push_back({"010.0.0.1", "*", "*", "deny"}); },
         {Type::BlockSource, "010.0.0.1"}, "Enter a valid source IPv4 address"},
        {"blocked already",
         [](World& w) { w.network.rules.push_back({"192.0.2.41", "*", "*", "deny"}); },
         {Type::BlockSource, "192.0.2.41"}, "Source already blocked"},
        {"a rule for the source counts whatever its other fields",
         [](World& w) { w.network.rules.push_back({"192.0.2.41", "WEB-01", "ssh", "allow"}); },
         {Type::BlockSource, "192.0.2.41"}, "Source already blocked"},
        // isolate
        {"isolate an unknown host", nothing, {Type::Isolate, "DB-01"}, "Unknown host"},
        {"isolate twice", isolated, {Type::Isolate, "WEB-01"}, "Host already isolated"},
        // resume
        {"resume an unknown host, even one named by a foothold",
         [](World& w) { w.footholds.push_back({"GHOST-01", "service", true, false}); },
         {Type::Resume, "GHOST-01"}, "Unknown host"},
        {"resume during maintenance", [](World& w) { start_patch(w, "WEB-01"); }, {Type::Resume, "WEB-01"},
         "Wait for maintenance to finish."},
        {"maintenance is checked before footholds",
         [](World& w) {
             // A running patch and a foothold together: maintenance is reported first.
             start_patch(w, "WEB-01");
             w.footholds.push_back({"WEB-01", "service", false, true});
         },
         {Type::Resume, "WEB-01"}, "Wait for maintenance to finish."},
        {"a foothold left on the host, even a dead one",
         [](World& w) {
             // Isolated, with a foothold whose session and persistence flags are both false: any
             // foothold on the host blocks reconnection, live or not.
             w.servers[0].isolated = true;
             w.footholds.push_back({"WEB-01", "service", false, false});
         },
         {Type::Resume, "WEB-01"}, "Recovery check failed: restore a clean backup before reconnecting this host."},
        // patch
        {"patch an unknown host", nothing, {Type::Patch, "STORE-01"}, "Unknown host"},
        {"maintenance is checked before the patched flag",
         [](World& w) {
             // Already patched and under maintenance: the maintenance line wins.
             w.servers[0].patched = true;
             start_patch(w, "WEB-01");
         },
         {Type::Patch, "WEB-01"}, "Maintenance already running"},
        {"patch twice", [](World& w) { w.servers[0].patched = true; }, {Type::Patch, "WEB-01"},
         "Service is already patched"},
        // restore
        {"restore an unknown host", nothing, {Type::Restore, "WEB-02"}, "Unknown host"},
        {"an isolated host under a running patch",
         [&](World& w) {
             // The lambda captures by reference to reuse isolated; the host is isolated yet still
             // refused while its patch runs.
             isolated(w);
             start_patch(w, "WEB-01");
         },
         {Type::Restore, "WEB-01"}, "Maintenance already running"},
        {"a running patch on a host that is not isolated", [](World& w) { start_patch(w, "WEB-01"); },
         {Type::Restore, "WEB-01"}, "Maintenance already running"},
        {"restore without isolating", nothing, {Type::Restore, "WEB-01"}, "Isolate the host before restoring."},
        {"isolation is checked before the backup", [](World& w) { w.servers[0].backup.clean = false; },
         {Type::Restore, "WEB-01"}, "Isolate the host before restoring."},
        {"the backup is checked before money",
         [&](World& w) {
             // Isolated with a dirty backup and no cash: the backup line comes before the fee.
             isolated(w);
             w.servers[0].backup.clean = false;
             w.cash = 0;
         },
         {Type::Restore, "WEB-01"}, "No clean recovery point available"},
        {"one millionth short of the restore fee",
         [&](World& w) {
             // Isolated and one millionth short of the $20 restore fee.
             isolated(w);
             w.cash = 19'999'999;
         },
         {Type::Restore, "WEB-01"}, "Requires $20"},
        // segment
        {"segment twice, even when broke",
         [](World& w) {
             // Already segmented with no cash: the duplicate line comes before the price, even
             // though segmenting costs $40.
             w.network.segmented = true;
             w.cash = 0;
         },
         {Type::Segment, ""}, "Network already segmented"},
        {"one millionth short of the segmentation fee", cash(39'999'999), {Type::Segment, ""}, "Requires $40"},
        // practice
        {"a campaign is running", start_practice, {Type::Practice, "web_compromise"},
         "An exercise is already running. Investigate and contain it first."},
        {"the running campaign is checked before the kind", start_practice, {Type::Practice, "nope"},
         "An exercise is already running. Investigate and contain it first."},
        {"unknown exercise", nothing, {Type::Practice, "phishing"}, "Unknown exercise"},
        {"exercise kinds are case-sensitive", nothing, {Type::Practice, "Brute_force"}, "Unknown exercise"},
        {"the kind is checked before the targets", isolated, {Type::Practice, "phishing"}, "Unknown exercise"},
        {"no online DMZ server (and no generator draw)", isolated, {Type::Practice, "brute_force"},
         "Deploy and resume a web server first."},
        {"a DMZ server in maintenance is no target", [](World& w) { start_patch(w, "WEB-01"); },
         {Type::Practice, "brute_force"}, "Deploy and resume a web server first."},
        // no review after a refusal
        {"a refusal runs no review, so a containable campaign stays",
         [](World& w) {
             start_practice(w);
             w.network.rules.push_back({"192.0.2.41", "*", "*", "deny"});
         },
         {Type::Isolate, "NOPE-01"}, "Unknown host"},
    };
    // Each row gets its own fresh world, so rows cannot affect one another.
    for (const auto& row : rows) expect_refused_without_change(row);
}

// block_source accepts exactly four decimal octets 0-255 without leading
// zeros or any other character; the text is not trimmed.
TEST(BlockSource, AcceptsOnlyStrictDottedQuads) {
    // valid is the expected answer of is_strict_ipv4 and decides whether block_source must accept
    // the text.
    struct Row {
        const char* why;
        std::string text;
        bool valid;
    };
    const Row rows[] = {
        {"an ordinary address", "192.0.2.41", true},
        {"all zeros", "0.0.0.0", true},
        {"the longest form, 15 characters", "255.255.255.255", true},
        {"single digits", "1.2.3.4", true},
        {"a leading zero", "010.0.0.1", false},
        {"a leading zero in the last octet", "10.0.0.01", false},
        {"a doubled zero", "10.00.0.1", false},
        {"a leading space", " 10.0.0.1", false},
        {"a trailing space", "10.0.0.1 ", false},
        {"a trailing line break", "10.0.0.1\n", false},
        {"a space inside", "10.0. 0.1", false},
        {"an octet above 255", "256.0.0.1", false},
        {"a three-digit octet above 255", "10.0.0.999", false},
        {"a four-digit octet", "1000.0.0.1", false},
        {"five octets", "1.2.3.4.5", false},
        {"three octets", "1.2.3", false},
        {"a trailing dot", "1.2.3.4.", false},
        {"a leading dot", ".1.2.3.4", false},
        {"an empty octet", "1..2.3", false},
        {"empty", "", false},
        {"only dots", "...", false},
        {"a sign", "+1.2.3.4", false},
        {"a hexadecimal octet", "0x1.2.3.4", false},
        {"a prefix length", "1.2.3.4/24", false},
        {"commas", "1,2,3,4", false},
        {"overlong, 16 characters", "255.255.255.2555", false},
        {"an embedded NUL", std::string("1.2.3.4\0", 8), false},
        {"Arabic-Indic digits", "\xD9\xA1.2.3.4", false},
        {"fullwidth digits", "\xEF\xBC\x91.2.3.4", false},
        {"a superscript one", "\xC2\xB9.2.3.4", false},
        {"non-UTF-8 bytes", "10.0.0.\xFF", false},
        {"an overlong UTF-8 encoding of '1'", "\xC0\xB1.2.3.4", false},
        {"a megabyte of digits", std::string(1 << 20, '1'), false},
        {"a megabyte of dotted quads", [] {
             // Repeats "1.1.1.1." past a megabyte: valid octets throughout, but far too many of
             // them.
             std::string huge;
             while (huge.size() < (1u << 20)) huge += "1.1.1.1.";
             return huge;
         }(), false},
    };
    // Each text is checked twice, directly through is_strict_ipv4 and through block_source on a
    // fresh starting world, where an invalid one must give the address line and change nothing,
    // even for a megabyte of input.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // The predicate alone must agree with the table before the action is tried.
        EXPECT_EQ(is_strict_ipv4(row.text), row.valid);
        World world = starting_world();
        const std::string before = world_to_json(world);
        const Status result = act(world, {Type::BlockSource, row.text});
        if (!row.valid) {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error(), "Enter a valid source IPv4 address");
            EXPECT_EQ(world_to_json(world), before);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error();
        // The list must hold exactly one rule, so the starting world has none, and a valid text
        // leaves a deny rule from that source with both other fields "*".
        EXPECT_EQ(world.network.rules, (std::vector<FirewallRule>{{row.text, "*", "*", "deny"}}));
    }
}

// A second, different address is accepted, repeating the first is refused, and the list keeps only
// the two rules.
TEST(BlockSource, TheSecondBlockOfAnAddressIsRefused) {
    World world = starting_world();
    ASSERT_TRUE(act(world, {Type::BlockSource, "203.0.113.7"}).ok());
    ASSERT_TRUE(act(world, {Type::BlockSource, "203.0.113.8"}).ok());
    const Status again = act(world, {Type::BlockSource, "203.0.113.7"});
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Source already blocked");
    EXPECT_EQ(world.network.rules.size(), 2u);
}

}  // namespace
}  // namespace vantorr
