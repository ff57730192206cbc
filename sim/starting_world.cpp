/*
 * Builds the fixed opening world: cash, the default seed and the first campaign tick from shared
 * constants, the deployment user, three personas, the failed-login detection rule, and one
 * deployed web server with its start-up event.
 */
#include "starting_world.hpp"

#include <string>

#include "detection.hpp"
#include "event_log.hpp"
#include "rack.hpp"

namespace vantorr {

namespace {

Attacker persona(std::string id, std::string name, std::string archetype, u8 skill, u8 stealth) {
    return Attacker{std::move(id), std::move(name), std::move(archetype), skill, stealth, 0};
}

}  // namespace

World starting_world() {
    World world;
    // Cash is kept in millionths of a dollar, so this is $160.
    world.cash = 160 * kMicrosPerDollar;
    world.seed = kDefaultRunSeed;
    world.next_attack_tick = kFirstAttackTick;
    world.user = User{"deploy", true, {}, Credential{1, true}};
    world.attackers = {
        persona("packet-rat", "Packet Rat", "Opportunist", 2, 1),
        persona("grey-market", "Grey Market", "Credential broker", 5, 5),
        persona("night-shift", "Night Shift", "Patient operator", 7, 8),
    };
    world.detection =
        DetectionRule{std::string(kFailedLoginRuleId), kFailedLoginThreshold, kFailedLoginWindowSeconds};
    add_server(world, "web");
    // front() is the web server just added, the only one, and it is marked deployed directly
    // rather than through the Deploy action.
    world.servers.front().deployed = true;
    emit(world, EventKind::SERVICE_STARTED, "WEB-01", kLocalhost, "", kSystemUser,
         "Web hosting deployed. Clean immutable recovery point created.");
    return world;
}

}  // namespace vantorr
