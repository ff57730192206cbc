/*
 * Creates the starting world and makes the small changes the rest of the simulation relies on:
 * adding servers, charging cash, appending to the event log, finding servers, drawing random
 * numbers and working out the net rate. Cash is held in units of kMicrosPerDollar, while spend
 * takes whole dollars. The generator's whole state is world.seed, so the same seed always replays
 * the same draws.
 */
#include "world.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "catalog.hpp"

namespace vantorr {

namespace {

Attacker persona(std::string id, std::string name, std::string archetype, u8 skill, u8 stealth) {
    return Attacker{std::move(id), std::move(name), std::move(archetype), skill, stealth, 0};
}

// Pads to at least two digits: 3 becomes "03", while 12 and 123 stay as they are.
std::string two_digit_number(std::size_t number) {
    auto text = std::to_string(number);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text;
}

}  // namespace

World starting_world() {
    World world;
    world.cash = 160 * kMicrosPerDollar;
    world.seed = 42;
    world.next_attack_tick = 45;
    world.user = User{"deploy", true, {}, Credential{1, true}};
    world.attackers = {
        persona("packet-rat", "Packet Rat", "Opportunist", 2, 1),
        persona("grey-market", "Grey Market", "Credential broker", 5, 5),
        persona("night-shift", "Night Shift", "Patient operator", 7, 8),
    };
    world.detection = DetectionRule{"auth-burst", 5, 60};
    add_server(world, "web");
    // add_server leaves every new server undeployed; only the starting web server is switched on.
    // It is front() because the world had no servers before.
    world.servers.front().deployed = true;
    // Emitted after the server exists, so the first event takes the world's next_event id and the
    // current tick.
    emit(world, EventKind::SERVICE_STARTED, "WEB-01", "127.0.0.1", "", "system",
         "Web hosting deployed. Clean immutable recovery point created.");
    return world;
}

void add_server(World& world, std::string_view kind) {
    const ServiceSpec* service = spec(kind);
    if (!service) {
        std::fputs("validated service\n", stderr);
        std::abort();
    }
    // The number counts the servers of this kind already present: with two "web" servers, the next
    // one gets number 03.
    std::size_t same_kind = 0;
    for (const auto& server : world.servers) same_kind += server.kind == kind;
    auto id = service->prefix + "-" + two_digit_number(same_kind + 1);

    world.user.allowed_hosts.push_back(id);
    Server server;
    server.id = std::move(id);
    server.kind = std::string(kind);
    server.zone = service->zone;
    // The new server starts with a backup taken at the current tick.
    server.backup = Backup{world.tick, true, true};
    world.servers.push_back(std::move(server));
}

Status spend(World& world, i64 dollars) {
    const i64 charge = dollars * kMicrosPerDollar;
    // Cash exactly equal to the charge is enough. When it is short, nothing is taken.
    if (world.cash < charge) return fail("Requires $" + std::to_string(dollars));
    world.cash -= charge;
    return {};
}

void emit(World& world, EventKind kind, std::string_view host, std::string_view source_ip,
          std::string_view destination, std::string_view user, std::string_view message) {
    world.events.push_back(SecurityEvent{world.next_event, world.tick, kind, std::string(host),
                                         std::string(source_ip), std::string(destination), std::string(user),
                                         std::string(message)});
    world.next_event += 1;
    // Only the oldest event is dropped past kMaxEvents. next_event keeps rising, so the ids left
    // in the log still ascend.
    if (world.events.size() > kMaxEvents) world.events.pop_front();
}

Server* find_server(World& world, std::string_view id) {
    for (auto& server : world.servers) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

const Server* find_server(const World& world, std::string_view id) {
    for (const auto& server : world.servers) {
        if (server.id == id) return &server;
    }
    return nullptr;
}

u64 draw(World& world) {
    u64 x = world.seed;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    world.seed = x;
    return x;
}

i64 net_per_min(const World& world) {
    i64 rate = 0;
    for (const auto& server : world.servers) {
        const ServiceSpec* service = spec(server.kind);
        if (!service) continue;  // worlds are checked on load; nothing else makes such a server
        // Revenue counts only while the server is online at this tick, but the cost is charged for
        // every server of a known kind, so an offline server pulls the rate down.
        if (is_online(server, world.tick)) rate += service->revenue_per_min;
        rate -= service->cost_per_min;
    }
    return rate;
}

}  // namespace vantorr
