/*
 * Tests `can_connect`, which decides if a source may reach a destination on a service; an end that
 * is not a server id counts as outside. Each case builds the same rack, applies one setup and
 * checks the answer. Host state, zones, firewall rules, segmentation and exfiltration are covered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "reachability.hpp"
#include "rack.hpp"
#include "starting_world.hpp"

namespace vantorr {
namespace {

// A `maintenance_until` equal to this tick is online again; one tick later it is still in
// maintenance.
constexpr u64 kNow = 100;
const std::string kAttacker = "192.0.2.41";

// A rack at tick 100 with two online DMZ web servers, an online internal
// database and an undeployed storage server; no rules, no segmentation.
World rack() {
    World world = starting_world();
    add_server(world, "web");       // WEB-02
    add_server(world, "database");  // DB-01
    add_server(world, "storage");   // STORE-01, left undeployed
    // Every server except STORE-01 is deployed, including the starting WEB-01.
    for (auto& server : world.servers) server.deployed = server.id != "STORE-01";
    world.tick = kNow;
    return world;
}

// Action defaults to "deny"; cases pass other actions to show only the exact text "deny" blocks.
void deny(World& world, std::string source, std::string destination, std::string service,
          std::string action = "deny") {
    world.network.rules.push_back(FirewallRule{std::move(source), std::move(destination), std::move(service),
                                               std::move(action)});
}

// Requires an id the rack holds, because the `find_server` result is dereferenced unchecked.
Server& server(World& world, std::string_view id) { return *find_server(world, id); }

struct Case {
    const char* why;
    std::function<void(World&)> setup;
    std::string source;
    std::string destination;
    std::string service;
    bool expected;
};

void nothing(World&) {}

TEST(CanConnect, DecidesByHostStateRulesZoneAndSegmentation) {
    // Rules only remove access: an allow rule cannot open the internal zone, and server ids match
    // case-sensitively, so "web-01" is an outside endpoint.
    const Case cases[] = {
        // Outside endpoints and zones.
        {"outside reaches a DMZ web server", nothing, kAttacker, "WEB-01", "https", true},
        {"outside never reaches the internal zone", nothing, kAttacker, "DB-01", "ssh", false},
        {"an inert rule does not open the internal zone",
         [](World& w) { deny(w, kAttacker, "DB-01", "ssh", "allow"); }, kAttacker, "DB-01", "ssh", false},
        {"a text that differs from a server id only in case is an outside endpoint", nothing, kAttacker,
         "web-01", "ssh", true},

        // Host state, at either end, also toward or from outside.
        {"isolated destination", [](World& w) { server(w, "WEB-01").isolated = true; }, kAttacker, "WEB-01",
         "https", false},
        {"isolated source toward outside", [](World& w) { server(w, "WEB-01").isolated = true; }, "WEB-01",
         std::string(kExfiltrationAddress), "https", false},
        {"destination in maintenance",
         [](World& w) { server(w, "WEB-01").maintenance_until = kNow + 1; }, kAttacker, "WEB-01", "https",
         false},
        {"source in maintenance toward outside",
         [](World& w) { server(w, "WEB-01").maintenance_until = kNow + 1; }, "WEB-01",
         std::string(kExfiltrationAddress), "https", false},
        {"maintenance ending exactly now is online again",
         [](World& w) { server(w, "WEB-01").maintenance_until = kNow; }, kAttacker, "WEB-01", "https", true},
        {"undeployed destination", nothing, "WEB-01", "STORE-01", "discovery", false},
        {"undeployed source", nothing, "STORE-01", "DB-01", "ssh", false},

        // Firewall rules: only "deny" counts, "*" is the only wildcard, matches are exact.
        {"deny rule for the attacker blocks every destination",
         [](World& w) { deny(w, kAttacker, "*", "*"); }, kAttacker, "WEB-02", "https", false},
        {"the same rule with another action is inert",
         [](World& w) { deny(w, kAttacker, "*", "*", "allow"); }, kAttacker, "WEB-01", "ssh", true},
        {"action match is case-sensitive", [](World& w) { deny(w, kAttacker, "*", "*", "Deny"); }, kAttacker,
         "WEB-01", "ssh", true},
        {"a rule for another service does not match", [](World& w) { deny(w, kAttacker, "*", "ssh"); },
         kAttacker, "WEB-01", "https", true},
        {"a rule for another destination does not match", [](World& w) { deny(w, kAttacker, "WEB-02", "*"); },
         kAttacker, "WEB-01", "ssh", true},
        {"a source that is a prefix of the rule's does not match", [](World& w) { deny(w, kAttacker, "*", "*"); },
         "192.0.2.4", "WEB-01", "ssh", true},
        {"a rule source that is a prefix of the source does not match",
         [](World& w) { deny(w, "192.0.2.4", "*", "*"); }, kAttacker, "WEB-01", "ssh", true},
        {"a pattern that is not exactly \"*\" is literal", [](World& w) { deny(w, "192.0.2.*", "*", "*"); },
         kAttacker, "WEB-01", "ssh", true},
        {"a later rule still denies after an inert one",
         [](World& w) {
             // "log" does not block, so evaluation must continue past it to the later deny rule.
             deny(w, kAttacker, "*", "*", "log");
             deny(w, "*", "WEB-01", "https");
         },
         kAttacker, "WEB-01", "https", false},

        // Segmentation: only DMZ → internal SSH between servers.
        {"segmented: DMZ to internal SSH is denied", [](World& w) { w.network.segmented = true; }, "WEB-01",
         "DB-01", "ssh", false},
        {"segmented: DMZ to internal discovery passes", [](World& w) { w.network.segmented = true; }, "WEB-01",
         "DB-01", "discovery", true},
        {"segmented: internal to DMZ SSH passes", [](World& w) { w.network.segmented = true; }, "DB-01",
         "WEB-01", "ssh", true},
        {"segmented: DMZ to DMZ SSH passes", [](World& w) { w.network.segmented = true; }, "WEB-01", "WEB-02",
         "ssh", true},
        {"segmented: outside to DMZ SSH passes", [](World& w) { w.network.segmented = true; }, kAttacker,
         "WEB-01", "ssh", true},
        {"segmented: internal to internal SSH passes",
         [](World& w) {
             // Deploying STORE-01 puts both ends of this internal connection online.
             w.network.segmented = true;
             server(w, "STORE-01").deployed = true;
         },
         "DB-01", "STORE-01", "ssh", true},
        {"not segmented: DMZ to internal SSH passes", nothing, "WEB-01", "DB-01", "ssh", true},

        // Exfiltration: a server toward an outside address.
        {"exfiltration passes by default", nothing, "DB-01", std::string(kExfiltrationAddress), "https", true},
        {"exfiltration denied by a rule for the external address",
         [](World& w) { deny(w, "*", std::string(kExfiltrationAddress), "*"); }, "WEB-01",
         std::string(kExfiltrationAddress), "https", false},
        {"exfiltration denied by a rule for the host",
         [](World& w) { deny(w, "WEB-01", "*", "https"); }, "WEB-01", std::string(kExfiltrationAddress),
         "https", false},
    };
    // A fresh rack per case keeps setups from accumulating.
    for (const auto& c : cases) {
        World world = rack();
        c.setup(world);
        EXPECT_EQ(can_connect(world, c.source, c.destination, c.service), c.expected)
            << c.why << ": " << c.source << " -> " << c.destination << " (" << c.service << ")";
    }
}

}  // namespace
}  // namespace vantorr
